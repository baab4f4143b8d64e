#include "fm_form_main_load.h"

#include <optional>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopedValueRollback>

#include "fm_form_main.h"
#include "fm_form_main_grid.h"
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
#include "utils_fm.h"
#include "window_messages.h"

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
        // the blank lines at the top would go at the end: a file of line breaks keeps none of them meanwhile
        if (m_out.isEmpty() && !m_repair.joining() && rtl::trimView(line).isEmpty())
            return;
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

void PostParseTransactions(const TLoadContext &context, TParsedTransactionList &transactions, bool duplicateMemoPayee)
{
    for (const std::unique_ptr<TParsedTransaction> &T : transactions) {
        T->SetMemo(T->RawMemo());
        if (!T->RawName().isEmpty())
            T->SetPayee(T->RawName());
        else if (!T->Memo().isEmpty())
            T->SetPayee(CleanupPayee(context, T->Memo()));
        else // a row with no name and no memo is named by what else it says ("Card payment")
            T->SetPayee(T->TransType().isEmpty() ? T->RawJustCategory() : T->TransType());
        if (duplicateMemoPayee && T->RawMemo().isEmpty())
            T->SetMemo(T->Payee());
    }
}

textfile::TextFileLines readTextStatement(const QString &path, const QString &encodingName,
                                          const std::function<void(qsizetype linesRead)> &progress)
{
    // repaired as they are read, while each line is still in the cache
    textfile::TextFileLines read;
    std::optional<StatementRepair> repair(std::in_place, read.lines, isTxtFile(path));
    qsizetype count = 0;
    const auto take = [&repair, &count, &progress](QString &line) {
        repair->add(line);
        // often enough for a label that moves once a second, seldom enough to cost nothing
        if (progress && (++count & 0x3FF) == 0)
            progress(count);
    };
    // a file first read as UTF-8 that turns out to be none is read again from its first line
    const auto restart = [&repair, &read, &count, &path] {
        repair.reset();
        read.lines.clear();
        count = 0;
        repair.emplace(read.lines, isTxtFile(path));
    };
    read.failure = textfile::readTextFileLines(path, encodingName, take, &read.encoding,
                                               textfile::UnmarkedText::Recognised, restart);
    if (read.ok())
        repair->finish();
    else
        read.lines.clear();
    return read;
}

WorkbookStatement readWorkbookStatement(const QString &path, QStringList &lines)
{
    spreadsheet::SheetLines sheet = spreadsheet::readActiveSheetLines(path, FormatSettings().ListSeparator);
    if (!sheet.ok())
        return {sheet.failure, std::move(sheet.detail)};
    prepareStatementLines(sheet.lines, false);
    lines = std::move(sheet.lines);
    return {};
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

QString openFailureMessage(textfile::TextFileFailure failure)
{
    switch (failure) {
    case textfile::TextFileFailure::CannotDecode:
    case textfile::TextFileFailure::UnknownEncoding:
        return MsgCannotDecode.toString();
    case textfile::TextFileFailure::NotText:
        return MsgNotText.toString();
    case textfile::TextFileFailure::CannotRead:
    case textfile::TextFileFailure::None:
        break;
    }
    return MsgCannotOpen.toString();
}

QString openFailureMessage(spreadsheet::WorkbookFailure failure)
{
    switch (failure) {
    case spreadsheet::WorkbookFailure::UnknownFormat:
    case spreadsheet::WorkbookFailure::Unsupported:
        return MsgNoWorkbook.toString();
    case spreadsheet::WorkbookFailure::Encrypted:
        return MsgWorkbookPassword.toString();
    case spreadsheet::WorkbookFailure::Damaged:
        return MsgWorkbookDamaged.toString();
    case spreadsheet::WorkbookFailure::TooLarge:
        return MsgWorkbookTooLarge.toString();
    case spreadsheet::WorkbookFailure::CannotRead:
    case spreadsheet::WorkbookFailure::UnknownEncoding:
    case spreadsheet::WorkbookFailure::None:
        break;
    }
    return MsgCannotOpen.toString();
}

namespace {

// Every message of the loading road tells of a file that could not be read.
void showMessage(const QString &text)
{
    MesBox(text, MesBoxButtons::Ok, MesBoxIcon::Error);
}

} // namespace

void TfmMain::btBrowseClick()
{
    if (m_scanning)
        return;
    if (OpenDialog1.Execute(this)) {
        // The dialog leaves the screen, and the window is drawn again where it was, before a long load holds the
        // thread: drawn at once, not when the window system gets round to asking.
        QGuiApplication::sync();
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        loadStatements(OpenDialog1.Files);
    }
    laProgress->setText(QString());
}

void TfmMain::MenuItem5Click()
{
    btBrowseClick();
}

// A file that cannot be opened, and one of a type that is passed over, leave the window as it was: its rows, its
// lines, its layout and the name in the path field all stay those of the statements it shows. The list is emptied
// once, before the first file of the selection that is read.
void TfmMain::loadStatements(const QStringList &files)
{
    m_clearBeforeLoad = true;
    for (const QString &file : files) {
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
    m_clearBeforeLoad = false;
}

void TfmMain::ShowCSVFile(const QString &aFileName)
{
    const QString encoding = selectedInputEncoding();
    textfile::TextFileLines read;
    {
        const QScopedValueRollback reading(m_scanning, true);
        read = readTextStatement(aFileName, encoding,
                                 [this](qsizetype linesRead) { showLoadProgress(quint32(linesRead)); });
    }
    if (!read.ok()) {
        showMessage(openFailureMessage(read.failure));
        return;
    }
    takeStatement(aFileName, encoding);
    scanTextLines(aFileName, std::move(read.lines));
}

void TfmMain::ShowExcelFile(const QString &aFileName)
{
    QStringList read;
    const WorkbookStatement workbook = readWorkbookStatement(aFileName, read);
    if (workbook.failure == spreadsheet::WorkbookFailure::UnknownFormat && isTextNamedAsWorkbook(aFileName)) {
        ShowCSVFile(aFileName);
        return;
    }
    if (!workbook.ok()) {
        showMessage(openFailureMessage(workbook.failure));
        return;
    }
    TCSVConfig detected;
    TLoadContext load = newLoad();
    try {
        DetectCSVConfig(load, read, inputDateOrder(), detected);
    } catch (...) {
        // The detection throws nothing of its own: out of memory, the workbook counts as unopened.
        showMessage(MsgCannotOpen.toString());
        return;
    }

    takeStatement(aFileName, QString());
    ClearListView();
    m_loadedFiles = {aFileName};
    lines = std::move(read);
    conf = detected;
    m_load = std::move(load);
    showSourceLines();
    try {
        ScanCSV(m_load, lines, conf, &CSVHeader, QFileInfo(aFileName).fileName(), nullptr, nullptr, &transactions);
    } catch (...) {
        // Nothing of a workbook reported as unopenable is kept.
        ClearListView();
        showMessage(MsgCannotOpen.toString());
        return;
    }
    CheckForIssues();
    if (!transactions.empty())
        afterLoad();
}

// The file was read: from here on the window shows it, in place of what a new selection replaces.
void TfmMain::takeStatement(const QString &aFileName, const QString &encoding)
{
    if (m_clearBeforeLoad) {
        ClearListView();
        m_loadedFiles.clear();
        m_clearBeforeLoad = false;
    }
    edFileName->setText(aFileName);
    m_loadedFiles.append(aFileName);
    m_loadedEncoding = encoding;
}

// Lines of a text file just read: detected, scanned and appended.
void TfmMain::scanTextLines(const QString &aFileName, QStringList read)
{
    lines = std::move(read);
    showSourceLines();

    const size_t before = transactions.size();
    bool failed = false;
    try {
        const QScopedValueRollback scanning(m_scanning, true);
        showLoadProgress(0);
        m_load = newLoad();
        DetectCSVConfig(m_load, lines, inputDateOrder(), conf);
        ScanCSV(
            m_load, lines, conf, &CSVHeader, QFileInfo(aFileName).fileName(),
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
        showMessage(MsgCannotOpen.toString());
}

bool TfmMain::LoadCSVRow(quint32 RowNumber, const QStringList &Header, const QStringList &Row,
                         const TCSVConfig &CSVConfig, const QString &aLabel)
{
    Q_UNUSED(Header);
    Q_UNUSED(Row);
    Q_UNUSED(CSVConfig);
    Q_UNUSED(aLabel);
    showLoadProgress(RowNumber);
    return true;
}

void TfmMain::showLoadProgress(quint32 row)
{
    const quint32 now = tickCount();
    if (quint32(now - lasttick) > 1000) {
        lasttick = now;
        laProgress->setText(u"Loading row: "_s + QString::number(row));
        // Paint and timers only: a click or key now could empty the list under the load.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TfmMain::PostParse()
{
    PostParseTransactions(m_load, transactions, DuplicateMemoPayee->isChecked());
}

// A statement's own load: the user's order and year carry over, what an earlier statement proved does not. Each load
// takes "Process as is" as the box stands, a restored check mark included.
TLoadContext TfmMain::newLoad() const
{
    TLoadContext load = TLoadContext::fromDefaults();
    load.noBodyDetection = ckProcessAsIs->isChecked();
    return load;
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
    // Text read in another encoding than the one chosen now is read again; anything else is scanned again.
    if (statementKind(fileName) == StatementKind::Text && !m_loadedEncoding.isEmpty()
        && m_loadedEncoding != selectedInputEncoding()) {
        readStatementsAgain();
        return;
    }
    ClearListView();
    if (statementKind(fileName) == StatementKind::Other) {
        UpdateAccountMapping();
        return;
    }
    m_load.noBodyDetection = ckProcessAsIs->isChecked();
    scanKeptLines();
    if (!transactions.empty()) {
        PostParse();
        setGridRowCount(int(transactions.size()));
    }
    UpdateAccountMapping();
}

// The text statements the window shows, read in the input encoding chosen now. When one of them cannot be read so,
// the window keeps them as they were read before.
void TfmMain::readStatementsAgain()
{
    const QString encoding = selectedInputEncoding();
    std::vector<QStringList> read;
    {
        const QScopedValueRollback reading(m_scanning, true);
        for (const QString &file : std::as_const(m_loadedFiles)) {
            textfile::TextFileLines one = readTextStatement(file, encoding, [this](qsizetype linesRead) {
                showLoadProgress(quint32(linesRead));
            });
            if (!one.ok()) {
                showMessage(openFailureMessage(one.failure));
                return;
            }
            read.push_back(std::move(one.lines));
        }
    }
    const QStringList files = m_loadedFiles;
    m_clearBeforeLoad = true;
    for (size_t i = 0; i < read.size(); ++i) {
        takeStatement(files[qsizetype(i)], encoding);
        scanTextLines(files[qsizetype(i)], std::move(read[i]));
    }
    m_clearBeforeLoad = false;
    laProgress->setText(QString());
}

void TfmMain::ReloadCSVFile()
{
    if (m_scanning)
        return;
    m_load.noBodyDetection = ckProcessAsIs->isChecked();
    ClearListView();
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
        if (QFileInfo::exists(target)
            && MesBox(u"File "_s + target + u" exists. Overwrite?"_s, MesBoxButtons::YesNo) != MesBoxAnswer::Yes)
            return;
        // Written whole or not at all: the old file stays until the new one is complete.
        done = saveFileBytes(target, bytes).ok();
    }
    if (done) {
        MesBox(target + u" is created."_s, MesBoxButtons::Ok);
        return;
    }
    unsetCursor();
    MesBox(u"It looks like I cannot open this excel file. Please make sure it is not opened in Excel right now, "
           u"otherwise save it as CSV or copy to clipboard (press CTRL+A, then CTRL+C) and click Paste from "
           u"clipboard here."_s,
           MesBoxButtons::Ok, MesBoxIcon::Error);
}

void TfmMain::cbEncodingChange()
{
    ReloadFile();
}

// The order the user chose reads the kept lines as chosen: detection only guesses an order that no date proves, and
// the user corrects the guess here. Other re-scans keep the order the layout was given.
void TfmMain::cbInputDateFormatChange()
{
    conf.CDateFormat = inputDateOrder();
    ReloadFile();
}

void TfmMain::InputDateFormatChange()
{
    conf.CDateFormat = inputDateOrder();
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

QString TfmMain::selectedInputEncoding() const
{
    return inputEncodingName(cbEncoding->currentIndex() < 0 ? QString() : cbEncoding->currentText());
}

QString TfmMain::inputDateOrder() const
{
    return TDateHelper::GetDateFormatByIndex(InputDateFormat->currentIndex());
}

void TfmMain::showSourceLines()
{
    m_sourceModel->linesReplaced();
}

void TfmMain::copySourceLines()
{
    QList<int> rows;
    const QModelIndexList selected = meSource->selectionModel()->selectedIndexes();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    if (!rows.isEmpty())
        QGuiApplication::clipboard()->setText(selectedSourceLines(lines, rows));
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
    // a re-scan covers the last file's lines: the rows of the files before it are gone
    if (m_loadedFiles.size() > 1)
        m_loadedFiles = {m_loadedFiles.last()};
    try {
        ScanCSV(m_load, lines, conf, &CSVHeader, QFileInfo(edFileName->text()).fileName(), nullptr, nullptr,
                &transactions);
    } catch (...) {
        // The kept lines were read before; a re-scan that fails keeps what it added, and the caller shows it.
    }
}
