#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "CSVParserLayout.h"
#include "model/ParsedTransaction.h"

// Row scanning of a delimited statement whose layout is known.

// Called for every data row that holds the separator: the row's 0-based line index, the column names, its cells
// (at least one per name), the layout and the scan's label. The result is ignored. The order the rows prove is
// weighed when the scan ends.
using TCSVRowCallback = std::function<bool(quint32 RowNumber, const QStringList &Header, const QStringList &Row,
                                           const TCSVConfig &CSVConfig, const QString &aLabel)>;
using TCSVHeaderCallback = std::function<void(const QStringList &Header)>;

// Appends a transaction to transactions (when given) for every usable data row; the number appended. names, when
// given, receives the column names. label becomes the file name of accounts the rows create. A callback that
// throws ends the scan: the exception reaches the caller and nothing the scan made leaks. The scan switches the
// context's dots on, reads the rows under the layout's order, and when their dates prove another order it makes
// that order the context's preferred one and reads the rows' dates again.
int ScanCSV(TLoadContext &context, const QStringList &lines, const TCSVConfig &config, QStringList *names,
            const QString &label, const TCSVRowCallback &rowCallback, const TCSVHeaderCallback &headerCallback,
            TParsedTransactionList *transactions);
int ScanCSV(const QStringList &lines, const TCSVConfig &config, QStringList *names, const QString &label,
            const TCSVRowCallback &rowCallback, const TCSVHeaderCallback &headerCallback,
            TParsedTransactionList *transactions);

// Fills T from one row by the column roles of config, in the default context; true when the row makes a
// transaction worth keeping.
bool RowToTransaction(int rowIndex, const QStringList &names, const QStringList &row, const TCSVConfig &config,
                      const QString &label, TParsedTransaction &T);

// The trimmed cell of the first column named name (without regard to case); empty when there is none.
QString CSVFieldByName(const QString &name, const QStringList &names, const QStringList &row);
bool CSVFieldByNameExists(const QString &name, const QStringList &names, const QStringList &row, QString &value);

namespace CSVScanKeywords {
// The tables of CSVVocabulary.h in the stored form TMatchHelper takes.
const QString &TotalsPhrases();         // also the opening and closing balances
const QString &OpeningBalancePhrases(); // a memo starting with one is no transaction, whatever the row holds
const QString &ClosingBalancePhrases(); // likewise
const QString &TurnoverPhrases();       // likewise when one is the whole memo but for figures and marks
const QString &StatusColumnNames();     // whole column names of a row's booking status
const QString &StatusColumnStarts();    // the starts of such names
const QString &NotBookedWords();        // a status cell starting with one: the bank has not booked the row
} // namespace CSVScanKeywords
