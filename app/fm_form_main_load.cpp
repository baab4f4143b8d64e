#include "fm_form_main_load.h"

#include <algorithm>
#include <exception>
#include <new>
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
#include "fm_form_main_ofx.h"
#include "formats/CSVParser.h"
#include "model/DateHelper.h"
#include "model/ParserCommons.h"
#include "model/StringConstantsFNC.h"
#include "runtime/Clock.h"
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
    PostParseTransactions(context, std::span<const std::unique_ptr<TParsedTransaction>>(transactions),
                          duplicateMemoPayee);
}

void PostParseTransactions(const TLoadContext &context,
                           std::span<const std::unique_ptr<TParsedTransaction>> transactions, bool duplicateMemoPayee)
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

namespace {

WorkbookStatement failedWorkbook(spreadsheet::WorkbookFailure failure, const QString &detail)
{
    WorkbookStatement result;
    result.failure = failure;
    result.detail = detail;
    return result;
}

WorkbookStatement sheetRead(const QString &sheet)
{
    WorkbookStatement result;
    result.sheet = sheet;
    return result;
}

} // namespace

WorkbookStatement readWorkbookStatement(const QString &path, QStringList &lines, const TSheetBodyTest &holdsBody)
{
    const QChar delimiter = FormatSettings().ListSeparator;
    spreadsheet::SheetLines sheet = spreadsheet::readActiveSheetLines(path, delimiter);
    if (!sheet.ok())
        return failedWorkbook(sheet.failure, sheet.detail);
    prepareStatementLines(sheet.lines, false);
    const bool activeHoldsBody = !holdsBody || holdsBody(sheet.lines);
    if (activeHoldsBody && !holdsBody) {
        lines = std::move(sheet.lines);
        return {};
    }
    // A summary sheet in front of the transactions: the others are read in turn.
    const spreadsheet::SheetNames names = spreadsheet::readSheetNames(path);
    if (!names.ok())
        return failedWorkbook(names.failure, names.detail);
    const auto named = [&names](int index) { return names.names.size() > 1 ? names.names.value(index) : QString(); };
    if (activeHoldsBody) {
        lines = std::move(sheet.lines);
        return sheetRead(named(names.active));
    }
    for (int i = 0; i < names.names.size(); ++i) {
        if (i == names.active)
            continue;
        spreadsheet::SheetLines other = spreadsheet::readSheetLines(path, i, delimiter);
        if (!other.ok())
            return failedWorkbook(other.failure, other.detail);
        prepareStatementLines(other.lines, false);
        if (holdsBody(other.lines)) {
            lines = std::move(other.lines);
            return sheetRead(named(i));
        }
    }
    WorkbookStatement none;
    none.holdsBody = false;
    return none;
}

bool holdsDatesAndAmounts(const TCSVConfig &config)
{
    return !config.DateField.isEmpty()
           && !(config.AmountField.isEmpty() && config.AmountInField.isEmpty() && config.AmountOutField.isEmpty());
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

QString withFileAndReason(const QString &message, const QString &path, const QString &reason)
{
    QString text = message + u'\n' + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += u": "_s + reason;
    return text;
}

QString fileReadReason(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString(); // "No such file or directory", "Permission denied", "file to open is a directory"
    // It opens now: a read error further on (a device that fails) is the reason, if any.
    char buffer[64 * 1024];
    while (file.read(buffer, sizeof buffer) > 0) {
    }
    return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

namespace {

// Every message of the loading road tells of a file that could not be read.
void showMessage(const QString &text)
{
    MesBox(text, MesBoxButtons::Ok, MesBoxIcon::Error);
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// What a failed scan threw, in words.
QString failureReason(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        return u"not enough memory"_s;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QString();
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
        showLoadSummary();
        leavePathField();
        return;
    }
    laProgress->setText(QString());
}

void TfmMain::MenuItem5Click()
{
    btBrowseClick();
}

// A file that cannot be opened leaves the window as it was: its rows, its lines, its layout and the name in the path
// field all stay those of the statements it shows. The list is emptied once, before the first file of the selection
// that is read. A file of any other type is read as text when it is text.
void TfmMain::loadStatements(const QStringList &files)
{
    m_clearBeforeLoad = true;
    for (const QString &file : files) {
        if (statementKind(file) == StatementKind::Workbook)
            ShowExcelFile(file);
        else
            ShowCSVFile(file);
    }
    m_clearBeforeLoad = false;
}

void TfmMain::openTypedPath()
{
    const QString typed = rtl::trim(edFileName->text());
    if (typed.isEmpty() || m_scanning)
        return;
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(typed));
    loadStatements({path});
    showLoadSummary();
    leavePathField();
}

// With a statement shown, Return is Convert again: the grid takes the focus from the path field.
void TfmMain::leavePathField()
{
    if (!m_statements.empty() && (!focusWidget() || focusWidget() == edFileName))
        grTransactions->setFocus();
}

QList<TRowsLeftOut> TfmMain::rowsLeftOut() const
{
    const qsizetype zero = qsizetype(transactions.size()) - WrittenTransactionCount(transactions);
    return {{zero, u"zero amount"_s, u"zero amounts"_s}};
}

void TfmMain::showDateOrderRead()
{
    // the order each statement's rows stand in, "D/M/Y" as the box writes it
    const QString chosen = inputDateOrder();
    QStringList read;
    for (const TLoadedStatement &s : m_statements) {
        const QString order = s.load.confirmedDateFormat;
        if (order.isEmpty() || order.compare(chosen, Qt::CaseInsensitive) == 0)
            continue;
        const QString text = u"read as "_s + order.toUpper();
        read << (m_statements.size() > 1 ? fileNameOf(s.path) + u' ' + text : text);
    }
    laInputDatesRead->setText(read.join(u"; "_s));
}

void TfmMain::showLoadSummary()
{
    showDateOrderRead();
    if (m_statements.empty()) {
        laProgress->setText(QString());
        return;
    }
    QString sheet;
    for (const TLoadedStatement &s : m_statements) {
        if (!s.sheet.isEmpty())
            sheet = s.sheet;
    }
    QList<int> breaks;
    for (const TLoadedStatement &s : m_statements)
        breaks.append(QList<int>(s.load.balanceBreaks.cbegin(), s.load.balanceBreaks.cend()));
    laProgress->setText(loadSummaryText(sheet, WrittenTransactionCount(transactions), rowsLeftOut())
                        + balanceBreaksText(breaks));
}

void TfmMain::ShowCSVFile(const QString &aFileName)
{
    const QString encoding = selectedInputEncoding();
    textfile::TextFileLines read;
    {
        const QScopedValueRollback reading(m_scanning, true);
        read = readTextStatement(aFileName, encoding, [this](qsizetype linesRead) { showReadProgress(linesRead); });
    }
    if (read.failure == textfile::TextFileFailure::CannotRead) {
        showMessage(withFileAndReason(MsgCannotOpen.toString(), aFileName, fileReadReason(aFileName)));
        return;
    }
    if (!read.ok()) {
        showMessage(openFailureMessage(read.failure));
        return;
    }
    if (read.lines.isEmpty()) { // nothing but blanks and line breaks
        showMessage(MsgEmptyFile.toString());
        return;
    }
    TLoadedStatement statement;
    statement.path = aFileName;
    statement.encoding = encoding;
    statement.lines = std::move(read.lines);
    loadStatement(std::move(statement), false);
}

void TfmMain::ShowExcelFile(const QString &aFileName)
{
    if (QFileInfo(aFileName).isFile() && QFileInfo(aFileName).size() == 0) {
        showMessage(MsgEmptyFile.toString());
        return;
    }
    // The sheet taken is the last one detected: its layout is kept.
    TLoadedStatement statement;
    const auto holdsBody = [this, &statement](const QStringList &sheetLines) {
        statement.load = newLoad();
        statement.conf = TCSVConfig();
        DetectCSVConfig(statement.load, sheetLines, inputDateOrder(), statement.conf);
        return holdsDatesAndAmounts(statement.conf);
    };
    WorkbookStatement workbook;
    try {
        workbook = readWorkbookStatement(aFileName, statement.lines, holdsBody);
    } catch (...) {
        // The detection throws nothing of its own: out of memory, the workbook counts as unopened.
        showMessage(withFileAndReason(MsgCannotOpen.toString(), aFileName, failureReason(std::current_exception())));
        return;
    }
    if (workbook.failure == spreadsheet::WorkbookFailure::UnknownFormat && isTextNamedAsWorkbook(aFileName)) {
        ShowCSVFile(aFileName);
        return;
    }
    if (!workbook.ok()) {
        showMessage(withFileAndReason(openFailureMessage(workbook.failure), aFileName, workbook.detail));
        return;
    }
    if (!workbook.holdsBody) {
        showMessage(withFileAndReason(MsgNoSheetOfTransactions.toString(), aFileName, QString()));
        return;
    }
    statement.path = aFileName;
    statement.sheet = workbook.sheet;
    loadStatement(std::move(statement), true, true);
}

void TfmMain::loadStatement(TLoadedStatement statement, bool replace, bool detected)
{
    const QString name = fileNameOf(statement.path);
    if (!detected) {
        const QScopedValueRollback scanning(m_scanning, true);
        showReadProgress(statement.lines.size());
        statement.load = newLoad();
        try {
            DetectCSVConfig(statement.load, statement.lines, inputDateOrder(), statement.conf);
        } catch (...) {
            // The detection throws nothing of its own: out of memory, the file counts as unopened.
            showMessage(
                withFileAndReason(MsgCannotOpen.toString(), statement.path, failureReason(std::current_exception())));
            return;
        }
    }

    // The file was read: from here on the window shows it, in place of what a new selection or a workbook replaces.
    if (replace || m_clearBeforeLoad) {
        ClearListView();
        m_statements.clear();
        m_clearBeforeLoad = false;
    }
    edFileName->setText(statement.path);
    statement.first = transactions.size();
    m_statements.push_back(std::move(statement));
    TLoadedStatement &shown = m_statements.back();
    lines = shown.lines;
    conf = shown.conf;
    showSourceLines();

    std::exception_ptr failure;
    try {
        const QScopedValueRollback scanning(m_scanning, true);
        ScanCSV(
            shown.load, shown.lines, shown.conf, &shown.header, name,
            [this](quint32 RowNumber, const QStringList &Header, const QStringList &Row, const TCSVConfig &CSVConfig,
                   const QString &aLabel) { return LoadCSVRow(RowNumber, Header, Row, CSVConfig, aLabel); },
            nullptr, &transactions);
    } catch (...) {
        failure = std::current_exception(); // the scanners throw nothing of their own: out of memory
    }
    shown.count = transactions.size() - shown.first;
    CSVHeader = shown.header;
    CheckForIssues();
    // What the scan added before a failure stays listed, and the grid shows it.
    if (shown.count > 0)
        afterLoad();
    if (failure)
        showMessage(withFileAndReason(MsgCannotOpen.toString(), shown.path, failureReason(failure)));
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

void TfmMain::showReadProgress(qsizetype linesRead)
{
    showProgress(u"Reading line: "_s + QString::number(linesRead));
}

void TfmMain::showLoadProgress(quint32 row)
{
    showProgress(u"Loading row: "_s + QString::number(row));
}

void TfmMain::showProgress(const QString &text)
{
    const quint32 now = tickCount();
    if (quint32(now - lasttick) > 1000) {
        lasttick = now;
        laProgress->setText(text);
        // Paint and timers only: a click or key now could empty the list under the load.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TfmMain::PostParse()
{
    const bool memoFromPayee = DuplicateMemoPayee->isChecked();
    const std::span<const std::unique_ptr<TParsedTransaction>> all(transactions);
    for (const TLoadedStatement &s : m_statements) {
        if (s.first + s.count <= all.size())
            PostParseTransactions(s.load, all.subspan(s.first, s.count), memoFromPayee);
    }
}

// A statement's own load: the user's year carries over, what an earlier statement proved does not. Each load takes
// "Process as is" as the box stands, a restored check mark included.
TLoadContext TfmMain::newLoad() const
{
    TLoadContext load;
    load.preferredDateFormat = m_preferredDateFormat;
    load.confirmedDateFormat = m_preferredDateFormat;
    load.statementYear = m_statementYear;
    load.currentYear = m_currentYear;
    load.clockYear = Clock::now().date().year();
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
    if (m_statements.empty() || m_scanning)
        return;
    // Text read in another encoding than the one chosen now is read again; anything else is scanned again.
    const QString encoding = selectedInputEncoding();
    const bool readAgain = std::any_of(m_statements.cbegin(), m_statements.cend(), [&encoding](const auto &s) {
        return !s.encoding.isEmpty() && s.encoding != encoding;
    });
    if (readAgain)
        readStatementsAgain();
    else
        rescanStatements();
}

// The statements the window shows, the text ones read in the input encoding chosen now and every one detected again.
// When one of them cannot be read so, the window keeps them as they were read before.
void TfmMain::readStatementsAgain()
{
    const QString encoding = selectedInputEncoding();
    std::vector<TLoadedStatement> read;
    {
        const QScopedValueRollback reading(m_scanning, true);
        for (const TLoadedStatement &shown : std::as_const(m_statements)) {
            TLoadedStatement again;
            again.path = shown.path;
            if (shown.encoding.isEmpty()) {
                again.lines = shown.lines; // a workbook's text does not depend on it
                again.sheet = shown.sheet;
            } else {
                textfile::TextFileLines one = readTextStatement(shown.path, encoding, [this](qsizetype linesRead) {
                    showReadProgress(linesRead);
                });
                if (!one.ok()) {
                    showMessage(
                        one.failure == textfile::TextFileFailure::CannotRead
                            ? withFileAndReason(MsgCannotOpen.toString(), shown.path, fileReadReason(shown.path))
                            : openFailureMessage(one.failure));
                    return;
                }
                again.encoding = encoding;
                again.lines = std::move(one.lines);
            }
            read.push_back(std::move(again));
        }
    }
    m_clearBeforeLoad = true;
    for (TLoadedStatement &statement : read)
        loadStatement(std::move(statement), false);
    m_clearBeforeLoad = false;
    showLoadSummary();
}

void TfmMain::ReloadCSVFile()
{
    if (m_statements.empty() || m_scanning)
        return;
    rescanStatements();
}

// Each statement is scanned again in the order loaded and its accounts take their rows before the next is scanned,
// as a load does, so statements without account data keep an account each.
bool TfmMain::rescanStatements()
{
    m_statements.back().conf = conf; // the column mapping edits the last statement's layout
    TParsedTransactionList fresh;
    std::vector<size_t> counts(m_statements.size(), 0);
    mappedAccounts.clear();
    accountMappingLayouts.clear();
    std::exception_ptr failure;
    {
        const QScopedValueRollback scanning(m_scanning, true);
        const auto progress = [this](quint32 RowNumber, const QStringList &, const QStringList &, const TCSVConfig &,
                                     const QString &) {
            showLoadProgress(RowNumber);
            return true;
        };
        try {
            for (size_t i = 0; i < m_statements.size(); ++i) {
                TLoadedStatement &s = m_statements[i];
                s.load.noBodyDetection = ckProcessAsIs->isChecked();
                const size_t before = fresh.size();
                ScanCSV(s.load, s.lines, s.conf, &s.header, fileNameOf(s.path), progress, nullptr, &fresh);
                counts[i] = fresh.size() - before;
                mapAccounts(fresh, counts);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The rows stay as they were, and so do the account rows.
        clearTransactionList(fresh);
        mappedAccounts.clear();
        accountMappingLayouts.clear();
        UpdateAccountMapping();
        laProgress->setText(QString());
        showMessage(MsgRescanFailed.toString() + u'\n' + failureReason(failure));
        return false;
    }
    size_t first = 0;
    for (size_t i = 0; i < m_statements.size(); ++i) {
        m_statements[i].first = first;
        m_statements[i].count = counts[i];
        first += counts[i];
    }
    transactions.swap(fresh);
    setGridRowCount(0);
    clearTransactionList(fresh);
    CSVHeader = m_statements.back().header;
    if (!transactions.empty()) {
        PostParse();
        setGridRowCount(int(transactions.size()));
    }
    showLoadSummary();
    return true;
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

// The order the user chose reads the kept lines of every statement as chosen: detection only guesses an order that
// no date proves, and the user corrects the guess here. Other re-scans keep the order each layout was given.
void TfmMain::cbInputDateFormatChange()
{
    InputDateFormatChange();
}

void TfmMain::InputDateFormatChange()
{
    conf.CDateFormat = inputDateOrder();
    for (TLoadedStatement &s : m_statements)
        s.conf.CDateFormat = conf.CDateFormat;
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
