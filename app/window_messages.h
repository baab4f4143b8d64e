// The window's own messages beside the fixed texts of model/StringConstantsFNC.h: what failed when a statement
// cannot be opened or converted, and what a save did.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

inline constexpr QStringView MsgCannotDecode =
    u"Cannot open the file: its text cannot be read in the chosen Input Encoding. Choose another Input Encoding "
    u"and open the file again.";
inline constexpr QStringView MsgNotText =
    u"Cannot open the file: it holds no text. A statement is a .csv or .txt text file or an .xls, .xlsx or .xlsm "
    u"workbook.";
inline constexpr QStringView MsgNoWorkbook =
    u"Cannot open the file: it is no workbook. Save it as .xlsx or as .csv and open that file.";
inline constexpr QStringView MsgWorkbookPassword =
    u"Cannot open the workbook: it is protected by a password. Save it without one and open it again.";
inline constexpr QStringView MsgWorkbookDamaged = u"Cannot open the workbook: it is damaged.";
inline constexpr QStringView MsgWorkbookTooLarge = u"Cannot open the workbook: it is too large to read.";
inline constexpr QStringView MsgNoSheetOfTransactions =
    u"Cannot open the workbook: none of its sheets holds transactions (a column of dates and a column of amounts).";
inline constexpr QStringView MsgEmptyFile = u"Cannot open the file: it is empty";
inline constexpr QStringView MsgRescanFailed =
    u"Cannot read the statements again with this change: the grid keeps the rows it showed before.";
inline constexpr QStringView MsgZeroAmountNotWritten = u"Not written: its amount is zero";
inline constexpr QStringView MsgNothingToConvert =
    u"There is no transaction to convert: open a statement whose rows have amounts first.";

// Rows of the statements that Convert does not write, one reason at a time: {3, "zero amount", "zero amounts"}.
struct TRowsLeftOut
{
    qsizetype count = 0;
    QString one;  // after a count of 1: "balance"
    QString many; // after any other count: "balances"
};
// "; 5 rows left out: 2 balances, 3 zero amounts", empty when none is left out.
QString leftOutText(const QList<TRowsLeftOut> &leftOut);
// "; 2 rows where the balance does not run: 14, 37", empty for none.
QString balanceBreaksText(const QList<int> &rows);
// What the grid holds once a load ends:
// "Sheet "Transactions": 118 transactions; 3 rows left out: 2 balances, 1 zero amount"
QString loadSummaryText(const QString &sheet, qsizetype transactions, const QList<TRowsLeftOut> &leftOut);
// "Saved 3 transactions to January.OFX; 1 row left out: 1 zero amount"
QString savedMessage(qsizetype transactions, const QString &path, const QList<TRowsLeftOut> &leftOut = {});
// MsgCannotSave with the file and the platform's reason:
// "Cannot save to this file\n/home/me/out/January.OFX: No space left on device"
QString cannotSaveMessage(const QString &path, const QString &reason);
// Convert's question when payees or memos hold letters the output encoding lacks, and its three choices.
QString lettersLostQuestion(qsizetype transactions, const QString &encodingItem);
inline constexpr QStringView ChoiceWriteUtf8 = u"Write UTF8";
inline constexpr QStringView ChoiceWriteQuestionMarks = u"Write with \"?\"";
inline constexpr QStringView ChoiceCancel = u"Cancel";
// The saved file could not be handed to a program that opens it.
QString cannotOpenSavedMessage(const QString &path);
