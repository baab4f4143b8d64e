#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h"
#include "runtime/SaveFile.h"
#include "runtime/TextEncode.h"

// The Convert road of the main window as plain functions, so it runs (and is timed) without a window.

// What the window hands to the OFX writer.
struct TOFXSaveOptions
{
    bool deterministicReference = false;
    std::optional<QString> currency; // none: no currency item selected
    int ofxVersion = 0;              // index of the OFX target
    QString bankID;
    QString branchID;
    QString encoding = QStringLiteral("Western (ANSI)"); // the output encoding's item text, as the writer gets it
    QString balance = QStringLiteral("0.00");            // as typed; read with "." as decimal separator
    QString intuBid = QStringLiteral("3000");            // as NormalizeINTUBID gives it
};

// Account type codes of the two passes: every code but credit card, then credit card.
inline constexpr quint8 BankPassTypes[] = {0, 1, 8, 7, 3, 5, 6, 4};
inline constexpr quint8 CreditCardPassTypes[] = {2};

// File name (without folder) that the save dialog proposes for the input path: "January.csv" -> "January.OFX",
// "bank.ofx" -> "bank-new.OFX", "stmt.2024.csv" -> "stmt.OFX", "" -> ".OFX".
QString ProposedOFXFileName(const QString &inputPath);
// The path written for the name confirmed in the save dialog: its extension becomes ".OFX"; ".ofx" in any letter
// case is kept as typed.
QString OFXTargetPath(const QString &confirmedPath);
// The encoding a file is written in, by the item text of the output encoding.
TTextEncoding OFXOutputEncoding(const QString &encodingText);
// Trimmed and without spaces; "3000" when that is no whole number or 0.
QString NormalizeINTUBID(const QString &text);
// The balance text as a number with "." as decimal separator; 0 when it is none.
double OFXBalanceValue(const QString &text);

// Sets the writer's options in the order the writer expects them. The caller holds a "." decimal separator.
void ApplyOFXWriterOptions(const TOFXSaveOptions &options);

// Takes the lines written so far and empties the list; called every few thousand lines while a document is built.
using TOFXLineSink = std::function<void(QStringList &)>;

// Appends the message set, statements and transactions of the accounts whose type code is in types, written with
// the options TOFXParser holds. Applies each account's target type and number first, in every pass; zero
// transactions are left out before that.
void PrepareOFXAccountType(QStringList &OFXLines, const TParsedTransactionList &transactions,
                           std::span<const quint8> types, const TOFXLineSink &drain = {});

// The whole document: options, header, bank pass, credit-card pass, footer; the decimal separator is "." meanwhile.
// With a drain, the lines go to it as they are written and the list returned holds only the last of them.
QStringList BuildOFXLines(const TParsedTransactionList &transactions, const TOFXSaveOptions &options,
                          const TOFXLineSink &drain = {});

// The whole document in the output encoding, encoded as it is written; nothing when the encoding is unknown.
std::optional<QByteArray> EncodeOFXDocument(const TParsedTransactionList &transactions, const TOFXSaveOptions &options);

// Builds, encodes and saves the document; the file is written whole or not at all.
TSaveResult WriteOFXFile(const QString &path, const TParsedTransactionList &transactions,
                         const TOFXSaveOptions &options);

// How many transactions the writer takes (IsWrittenToOFX).
qsizetype WrittenTransactionCount(const TParsedTransactionList &transactions);

// How many of the transactions the writer takes have a payee or memo with a letter the encoding lacks.
qsizetype TransactionsLosingLetters(const TParsedTransactionList &transactions, const TTextEncoding &encoding);

// Moves every transaction to the first account met with its label (compared without regard to case); the accounts
// kept, in the order first met.
std::vector<TParsedAccount *> MergeAccountsByLabel(const TParsedTransactionList &transactions);
