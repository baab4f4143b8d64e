#pragma once

#include <functional>
#include <span>

#include <QString>
#include <QStringList>

#include "formats/CSVParserLayout.h"
#include "model/LoadContext.h"
#include "model/ParsedTransaction.h"
#include "runtime/TextFile.h"
#include "spreadsheet/Workbook.h"

// The loading road's steps that need no window, so the window and the benchmarks run the same code.

// Which road a chosen file takes, by its upper-cased extension: one containing ".XLS" is a workbook
// (".xlsx", ".xlsm", ".XLSB"), exactly ".CSV" or ".TXT" is delimited text, anything else is passed over.
enum class StatementKind { Workbook, Text, Other };
StatementKind statementKind(const QString &path);
bool isTxtFile(const QString &path);

// The encoding a text statement is read in, from the text of the input-encoding item ("" when none is
// selected, which reads as "UTF8"): the first rule whose word the upper-cased text contains.
QString inputEncodingName(const QString &itemText);

// Column-aligned text to tab-delimited: in a line without a TAB, the first space of a run of spaces after text,
// and a space between text and "$", become a TAB. True when the line changed.
bool rewriteTxtLine(QString &line);
void rewriteTxtLines(QStringList &lines);

// NormalizeLines and TrimStrings, then the .txt rewrite when asked.
void prepareStatementLines(QStringList &lines, bool txtRewrite);

// Memo and payee of every listed transaction from their raw texts; a payee from the memo where the row named
// none, and with duplicateMemoPayee a memo from the payee where the row had none. Running it twice changes
// nothing more.
void PostParseTransactions(const TLoadContext &context, TParsedTransactionList &transactions, bool duplicateMemoPayee);
void PostParseTransactions(const TLoadContext &context,
                           std::span<const std::unique_ptr<TParsedTransaction>> transactions, bool duplicateMemoPayee);

// One statement the window shows: what scanning it again takes, without reading its file again.
struct TLoadedStatement
{
    QString path;
    QString encoding; // the input encoding it was read in as text; "" for a workbook
    QString sheet;    // the worksheet read, when the workbook has several
    QStringList lines;
    TCSVConfig conf;
    QStringList header; // the column names its last scan gave
    TLoadContext load;  // its own: what its dates proved stays its own
    size_t first = 0;   // its rows in the window's list
    size_t count = 0;
};

// A text statement's lines in the encoding named, prepared as the text road takes them (.txt rewrite by the
// file's extension). Bytes without a byte-order mark are recognised as a reader would (textfile::UnmarkedText):
// UTF-16 by its zeros, UTF-8 holding letters of more than one byte whatever single-byte code page is named, a
// binary file refused. progress hears now and then how many lines were read.
textfile::TextFileLines readTextStatement(const QString &path, const QString &encodingName,
                                          const std::function<void(qsizetype linesRead)> &progress = {});

// What became of a workbook read as a statement, with what failed in words.
struct WorkbookStatement
{
    spreadsheet::WorkbookFailure failure = spreadsheet::WorkbookFailure::None;
    QString detail;
    QString sheet;         // the worksheet read, named when the workbook has more than one
    bool holdsBody = true; // false: no worksheet holds a body, and no lines were taken
    bool ok() const { return failure == spreadsheet::WorkbookFailure::None; }
};

// Whether the lines of a sheet hold a body: rows of dates and amounts.
using TSheetBodyTest = std::function<bool(const QStringList &lines)>;

// A workbook's sheet as prepared lines: exported with the locale's list separator, read back, joined where quotes
// run on, blank lines at the top dropped; never the .txt rewrite. The active sheet, unless holdsBody tells it holds
// no body: then the first other worksheet, in workbook order, that does.
WorkbookStatement readWorkbookStatement(const QString &path, QStringList &lines, const TSheetBodyTest &holdsBody = {});
// A layout that found a date column and an amount, deposit or withdrawal column.
bool holdsDatesAndAmounts(const TCSVConfig &config);

// The message a file that cannot be opened is shown with: what failed, in the user's words.
QString openFailureMessage(textfile::TextFileFailure failure);
QString openFailureMessage(spreadsheet::WorkbookFailure failure);
// A message followed by the file and the reason the system or the reader gave:
// "Cannot open the file. ...\n/home/me/January.csv: Permission denied"
QString withFileAndReason(const QString &message, const QString &path, const QString &reason);
// Why the system cannot read the file at path ("No such file or directory"); empty when it can.
QString fileReadReason(const QString &path);

// A "workbook" that is neither an OLE2 container nor a zip but readable text: some banks send delimited text
// named ".xls".
bool isTextNamedAsWorkbook(const QString &path);

// The IIF export: the workbook's active sheet as TAB-delimited text in the ANSI code page.
bool readWorkbookAsIif(const QString &workbookPath, QByteArray &bytes);
