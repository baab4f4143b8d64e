#include "fm_form_main_load.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "formats/CSVParser.h"
#include "model/ParserCommons.h"
#include "runtime/FormatSettings.h"
#include "runtime/TextFile.h"
#include "spreadsheet/Workbook.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString upperExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// Replaces, at each hit of pattern that follows text, the hit's first character (a space) by a TAB.
bool tabAfterText(QString &line, QStringView pattern)
{
    bool changed = false;
    qsizetype p = line.indexOf(pattern);
    while (p >= 0) {
        if (p > 0 && line.at(p - 1) != u' ' && line.at(p - 1) != u'\t') {
            line[p] = u'\t';
            changed = true;
            p = line.indexOf(pattern, p + 2);
        } else {
            p = line.indexOf(pattern, p + 1);
        }
    }
    return changed;
}

} // namespace

StatementKind statementKind(const QString &path)
{
    const QString ext = upperExtension(path);
    if (ext.contains(u".XLS"_s))
        return StatementKind::Workbook;
    if (ext == u".CSV"_s || ext == u".TXT"_s)
        return StatementKind::Text;
    return StatementKind::Other;
}

bool isTxtFile(const QString &path)
{
    return upperExtension(path) == u".TXT"_s;
}

QString inputEncodingName(const QString &itemText)
{
    const QString s = itemText.isEmpty() ? u"UTF8"_s : itemText.toUpper();
    if (s.contains(u"UTF8"_s))
        return u"UTF-8"_s;
    if (s.contains(u"WEST"_s))
        return textfile::ansiCodePageName();
    if (s.contains(u"UNICODE"_s))
        return u"UTF-16LE"_s;
    if (s.contains(u"HEBREW"_s))
        return u"windows-1255"_s;
    if (s.contains(u"JAPAN"_s))
        return u"windows-31j"_s;
    if (s.contains(u"POL"_s))
        return u"windows-1250"_s;
    // No item names anything else; an unknown text reads as the platform's default, the ANSI code page.
    return textfile::ansiCodePageName();
}

bool rewriteTxtLine(QString &line)
{
    if (line.contains(u'\t'))
        return false;
    const bool spaces = tabAfterText(line, u"  ");
    const bool dollars = tabAfterText(line, u" $");
    return spaces || dollars;
}

void rewriteTxtLines(QStringList &lines)
{
    for (QString &line : lines)
        rewriteTxtLine(line);
}

void prepareStatementLines(QStringList &lines, bool txtRewrite)
{
    NormalizeLines(lines);
    TrimStrings(lines);
    if (txtRewrite)
        rewriteTxtLines(lines);
}

void PostParseTransactions(TParsedTransactionList &transactions, bool duplicateMemoPayee)
{
    for (const std::unique_ptr<TParsedTransaction> &T : transactions) {
        T->SetMemo(T->RawMemo());
        if (!T->RawName().isEmpty())
            T->SetPayee(T->RawName());
        else
            T->SetPayee(CleanupPayee(T->Memo()));
        if (T->RawMemo().isEmpty() && duplicateMemoPayee)
            T->SetMemo(T->Payee());
    }
}

textfile::TextFileLines readTextStatement(const QString &path, const QString &encodingName)
{
    textfile::TextFileLines read = textfile::readTextFileLines(path, encodingName);
    if (read.ok())
        prepareStatementLines(read.lines, isTxtFile(path));
    return read;
}

spreadsheet::WorkbookFailure readWorkbookStatement(const QString &path, QStringList &lines)
{
    spreadsheet::SheetText sheet = spreadsheet::readActiveSheetText(path, FormatSettings().ListSeparator);
    if (!sheet.ok())
        return sheet.failure;
    QStringList read = textfile::splitLines(sheet.text);
    sheet.text = QString();
    prepareStatementLines(read, false);
    lines = std::move(read);
    return spreadsheet::WorkbookFailure::None;
}

bool isTextNamedAsWorkbook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return textfile::looksLikeText(file.read(64 * 1024));
}

IifExportResult exportWorkbookAsIif(const QString &workbookPath, const QString &target)
{
    const spreadsheet::SheetBytes sheet =
        spreadsheet::exportActiveSheet(workbookPath, u'\t', textfile::ansiCodePageName());
    if (!sheet.ok())
        return IifExportResult::CannotOpen;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(sheet.bytes) != sheet.bytes.size() || !file.commit())
        return IifExportResult::CannotWrite;
    return IifExportResult::Done;
}
