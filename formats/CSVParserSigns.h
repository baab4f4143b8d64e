#pragma once

#include <memory>
#include <span>
#include <vector>

#include <QStringList>

#include "CSVParserLayout.h"
#include "model/ParsedTransaction.h"

// The signs of a scan's rows, settled over the whole statement once its rows are read: what the statement proves (a
// running balance, two money columns never filled on one row, debit and credit words on both sides) over what a
// row's cells say alone.

// How the scan read one row's money, as bits.
namespace RowReading {
enum : quint8 {
    Balance = 1,     // the balance cell holds an amount
    Negative = 2,    // the amount cell reads negative as written ("-12.50", "(12.50)")
    DebitMark = 4,   // a debit word before or after the amount: "55.98 DR", "18,36 S"
    CreditMark = 8,  // a credit word: "18,36 H", "33.82 CR"
    InNegative = 16, // a pair's cells as written
    OutNegative = 32,
};
} // namespace RowReading

// Settles the signs of rows (this scan's transactions, in the statement's order) whose readings the scan kept, one
// per row: a pair filled on the same rows becomes one amount; debit and credit words after the amounts give the
// side when both occur ("DR" and "CR"); and when the balance column runs, the balance gives each amount its side.
// The rows whose balance steps by no amount of theirs.
std::vector<const TParsedTransaction *> settleSigns(const TCSVConfig &config, const QStringList &header,
                                                    std::span<std::unique_ptr<TParsedTransaction>> rows,
                                                    std::span<const quint8> readings);
