#include "fm_form_main_load.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

#include "fm_form_main.h"
#include "formats/CSVParser.h"
#include "model/DateHelper.h"
#include "model/ParserCommons.h"
#include "model/StringConstantsFNC.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlText.h"
#include "runtime/SaveFile.h"
#include "runtime/TextFile.h"
#include "runtime/TickCount.h"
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

namespace {

// prepareStatementLines for lines handed one at a time. The .txt rewrite only turns spaces into TABs, so it may
// come before the blank lines at the top go.
class StatementRepair
{
public:
    StatementRepair(QStringList &out, bool txtRewrite)
        : m_out(out)
        , m_repair(out)
        , m_txtRewrite(txtRewrite)
    {
    }
    void add(QString &line)
    {
        m_repair.add(line);
        rewriteNew();
    }
    void finish()
    {
        m_repair.finish();
        rewriteNew();
        TrimStrings(m_out);
    }

private:
    void rewriteNew()
    {
        for (; m_txtRewrite && m_rewritten < m_out.size(); ++m_rewritten)
            rewriteTxtLine(m_out[m_rewritten]);
    }

    QStringList &m_out;
    LineRepair m_repair;
    bool m_txtRewrite;
    qsizetype m_rewritten = 0;
};

} // namespace

void prepareStatementLines(QStringList &lines, bool txtRewrite)
{
    QStringList read = std::move(lines);
    lines = QStringList();
    lines.reserve(read.size());
    StatementRepair repair(lines, txtRewrite);
    for (QString &line : read)
        repair.add(line);
    repair.finish();
}

void PostParseTransactions(TParsedTransactionList &transactions, bool duplicateMemoPayee)
{
    for (const std::unique_ptr<TParsedTransaction> &T : transactions) {
        T->SetMemo(T->RawMemo());
        if (!T->RawName().isEmpty())
            T->SetPayee(T->RawName());
        else
            T->SetPayee(CleanupPayee(T->Memo()));
        if (duplicateMemoPayee && T->RawMemo().isEmpty())
            T->SetMemo(T->Payee());
    }
}

textfile::TextFileLines readTextStatement(const QString &path, const QString &encodingName)
{
    // repaired as they are read, while each line is still in the cache
    textfile::TextFileLines read;
    StatementRepair repair(read.lines, isTxtFile(path));
    read.failure = textfile::readTextFileLines(
        path, encodingName, [&repair](QString &line) { repair.add(line); }, &read.encoding);
    if (read.ok())
        repair.finish();
    else
        read.lines.clear();
    return read;
}

spreadsheet::WorkbookFailure readWorkbookStatement(const QString &path, QStringList &lines)
{
    spreadsheet::SheetText sheet = spreadsheet::readActiveSheetText(path, FormatSettings().ListSeparator);
    if (!sheet.ok())
        return sheet.failure;
    QStringList read = rtl::splitLines(sheet.text);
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

bool readWorkbookAsIif(const QString &workbookPath, QByteArray &bytes)
{
    spreadsheet::SheetBytes sheet = spreadsheet::exportActiveSheet(workbookPath, u'\t', textfile::ansiCodePageName());
    if (!sheet.ok())
        return false;
    bytes = std::move(sheet.bytes);
    return true;
}

// ---- the window's loading road ----

namespace {

void showCannotOpen()
{
    MesBox(MsgCannotOpen.toString(), 0, QString());
}


} // namespace

void TfmMain::btBrowseClick()
{
    if (m_scanning)
        return;
    if (OpenDialog1.Execute(this)) {
        ClearListView();
        const QStringList files = OpenDialog1.Files;
        for (const QString &file : files) {
            edFileName->setText(file);
            switch (statementKind(file)) {
            case StatementKind::Workbook:
                ShowExcelFile(file);
                break;
            case StatementKind::Text:
                ShowCSVFile(file);
                break;
            case StatementKind::Other:
                break;
            }
        }
    }
    laProgress->setText(QString());
}

void TfmMain::MenuItem5Click()
{
    btBrowseClick();
}

void TfmMain::ShowCSVFile(const QString &aFileName)
{
    const QString item = cbEncoding->currentIndex() < 0 ? QString() : cbEncoding->currentText();
    textfile::TextFileLines read = readTextStatement(aFileName, inputEncodingName(item));
    if (!read.ok()) {
        showCannotOpen();
        return;
    }
    lines = std::move(read.lines);
    showSourceLines();

    const size_t before = transactions.size();
    bool failed = false;
    try {
        const QScopedValueRollback scanning(m_scanning, true);
        // Each load takes the box as it stands, a restored check mark included.
        SetNoBodyDetection(ckProcessAsIs->isChecked());
        DetectCSVConfig(lines, inputDateOrder(), conf);
        ScanCSV(
            lines, conf, &CSVHeader, QFileInfo(aFileName).fileName(),
            [this](quint32 RowNumber, const QStringList &Header, const QStringList &Row, const TCSVConfig &CSVConfig,
                   const QString &aLabel) { return LoadCSVRow(RowNumber, Header, Row, CSVConfig, aLabel); },
            nullptr, &transactions);
    } catch (...) {
        failed = true; // the scanners throw nothing of their own: out of memory, the file counts as unopened
    }
    CheckForIssues();
    // What the scan added before a failure stays listed, and the grid shows it.
    if (transactions.size() > before)
        afterLoad();
    if (failed)
        showCannotOpen();
}

void TfmMain::ShowExcelFile(const QString &aFileName)
{
    QStringList read;
    const spreadsheet::WorkbookFailure failure = readWorkbookStatement(aFileName, read);
    if (failure == spreadsheet::WorkbookFailure::UnknownFormat && isTextNamedAsWorkbook(aFileName)) {
        ShowCSVFile(aFileName);
        return;
    }
    if (failure != spreadsheet::WorkbookFailure::None) {
        showCannotOpen();
        return;
    }
    lines = std::move(read);
    try {
        SetNoBodyDetection(ckProcessAsIs->isChecked());
        DetectCSVConfig(lines, inputDateOrder(), conf);
    } catch (...) {
        // The detection throws nothing of its own: out of memory, the workbook counts as unopened.
        showCannotOpen();
        return;
    }

    ClearListView();
    showSourceLines();
    try {
        ScanCSV(lines, conf, &CSVHeader, QFileInfo(aFileName).fileName(), nullptr, nullptr, &transactions);
    } catch (...) {
        // Nothing of a workbook reported as unopenable is kept.
        ClearListView();
        showCannotOpen();
        return;
    }
    CheckForIssues();
    if (!transactions.empty())
        afterLoad();
}

bool TfmMain::LoadCSVRow(quint32 RowNumber, const QStringList &Header, const QStringList &Row,
                         const TCSVConfig &CSVConfig, const QString &aLabel)
{
    Q_UNUSED(Header);
    Q_UNUSED(Row);
    Q_UNUSED(CSVConfig);
    Q_UNUSED(aLabel);
    const quint32 now = tickCount();
    if (quint32(now - lasttick) > 1000) {
        lasttick = now;
        laProgress->setText(u"Loading row: "_s + QString::number(RowNumber));
        // Paint and timers only: a click or key now could empty the list under the scan.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void TfmMain::PostParse()
{
    PostParseTransactions(transactions, DuplicateMemoPayee->isChecked());
}

void TfmMain::ClearListView()
{
    clearTransactionList(transactions);
    setGridRowCount(0);
    mappedAccounts.clear();
    accountMappingLayouts.clear();
}

void TfmMain::ReloadFile()
{
    const QString fileName = edFileName->text();
    if (fileName.isEmpty() || m_scanning)
        return;
    ClearListView();
    if (statementKind(fileName) == StatementKind::Other) {
        UpdateAccountMapping();
        return;
    }
    SetNoBodyDetection(ckProcessAsIs->isChecked());
    conf.CDateFormat = inputDateOrder();
    scanKeptLines();
    if (!transactions.empty()) {
        PostParse();
        setGridRowCount(int(transactions.size()));
    }
    UpdateAccountMapping();
}

void TfmMain::ReloadCSVFile()
{
    if (m_scanning)
        return;
    SetNoBodyDetection(ckProcessAsIs->isChecked());
    ClearListView();
    conf.CDateFormat = inputDateOrder();
    scanKeptLines();
    if (!transactions.empty()) {
        PostParse();
        setGridRowCount(int(transactions.size()));
        UpdateAccountMapping();
    }
}

void TfmMain::miExcelToIIFClick()
{
    const QString current = rtl::trim(edFileName->text());
    if (!current.isEmpty()) {
        if (OpenDialog1.InitialDir.isEmpty()) {
            const QString folder = QFileInfo(current).absolutePath();
            OpenDialog1.InitialDir = QDir(folder).exists() ? folder : GetDownloadsFolder();
        }
        OpenDialog1.FileName = QFileInfo(current).fileName();
    } else if (OpenDialog1.InitialDir.isEmpty()) {
        OpenDialog1.InitialDir = GetDownloadsFolder();
    }
    if (!OpenDialog1.Execute(this))
        return;

    const QString chosen = OpenDialog1.FileName;
    const QString target = rtl::changeFileExt(chosen, u".IIF"_s);
    QByteArray bytes;
    bool done = readWorkbookAsIif(chosen, bytes);
    if (done) {
        if (QFileInfo::exists(target) && MesBox(u"File "_s + target + u" exists. Overwrite?"_s, 4, QString()) != 6)
            return;
        // Written whole or not at all: the old file stays until the new one is complete.
        done = saveFileBytes(target, bytes).ok();
    }
    if (done) {
        MesBox(target + u" is created."_s, 64, QString());
        return;
    }
    unsetCursor();
    MesBox(u"It looks like I cannot open this excel file. Please make sure it is not opened in Excel right now, "
           u"otherwise save it as CSV or copy to clipboard (press CTRL+A, then CTRL+C) and click Paste from "
           u"clipboard here."_s,
           64, QString());
}

void TfmMain::cbEncodingChange()
{
    ReloadFile();
}

void TfmMain::cbInputDateFormatChange()
{
    ReloadFile();
}

void TfmMain::InputDateFormatChange()
{
    ReloadFile();
}

void TfmMain::PDFLibraryChange()
{
    ReloadFile();
}

void TfmMain::ckProcessAsIsClick()
{
    ReloadCSVFile();
}

void TfmMain::DuplicateMemoPayeeChange()
{
    PostParse();
    ViewUpdate();
}

void TfmMain::DuplicatePayeeMemoChange()
{
    PostParse();
    ViewUpdate();
}

// ---- loading and grid ----

QString TfmMain::inputDateOrder() const
{
    return TDateHelper::GetDateFormatByIndex(InputDateFormat->currentIndex());
}

void TfmMain::showSourceLines()
{
    meSource->setPlainText(lines.join(u'\n'));
}

void TfmMain::afterLoad()
{
    CSVHeader.insert(0, u"Do not use"_s);
    PostParse();
    setGridRowCount(int(transactions.size()));
    UpdateMappingDropDowns();
    UpdateAccountMapping();
}

void TfmMain::scanKeptLines()
{
    try {
        ScanCSV(lines, conf, &CSVHeader, QFileInfo(edFileName->text()).fileName(), nullptr, nullptr, &transactions);
    } catch (...) {
        // The kept lines were read before; a re-scan that fails keeps what it added, and the caller shows it.
    }
}
