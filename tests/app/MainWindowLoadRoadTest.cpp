/*
 * Tests of the loading and grid steps that run without a window. They cover extension routing,
 * encoding names, the TXT rewrite of aligned columns into tabs, reading a text statement, the
 * post-parse fill of payee and memo, grid cell texts, grid column widths, the grid model and
 * workbook reading. SetUp fixes the clock, selects US format settings, initializes the date helper
 * and takes the view's header. TearDown clears the list, then calls finalizeTransactionModel, then
 * resets the clock.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/fm_form_main_grid.h"
#include "app/fm_form_main_load.h"
#include "formats/CSVParser.h"
#include "formats/ParsedTransactionView.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

// The window-free steps of loading and the grid's cells.
class LoadRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed clock keeps results that depend on the current time the same between runs.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
        testsupport::useUsFormatSettings();
        TDateHelper::initialize();
        header = TParsedTransactionView::Header();
    }
    void TearDown() override
    {
        // The transactions are released before finalizeTransactionModel runs.
        transactions.clear();
        finalizeTransactionModel();
        Clock::reset();
    }

    QString cell(const TParsedTransaction &T, ParsedColumn column, const QString &showDates = u"MM/DD/YYYY"_s)
    {
        // Passes no format, so the grid's display date pattern and the locale's grouping apply.
        return gridCellText(ColumnNumber(column), T, QString(), showDates);
    }

    TParsedTransaction &add()
    {
        // The list owns the new transaction. The reference stays valid because the object lives on
        // the heap behind its unique_ptr.
        transactions.push_back(std::make_unique<TParsedTransaction>());
        return *transactions.back();
    }

    QStringList header;
    TParsedTransactionList transactions;
};

TEST_F(LoadRoad, RoutesByTheUpperCasedExtension)
{
    struct Case
    {
        const char16_t *path;
        StatementKind kind;
    };
    const Case cases[] = {
        {u"/d/a.csv", StatementKind::Text},      {u"/d/a.CSV", StatementKind::Text},
        {u"/d/a.Txt", StatementKind::Text},      {u"/d/a.xls", StatementKind::Workbook},
        {u"/d/a.xlsx", StatementKind::Workbook}, {u"/d/report.XLSB", StatementKind::Workbook},
        {u"/d/a.xlsm", StatementKind::Workbook}, {u"/d/data.csv.bak", StatementKind::Other},
        {u"/d/a.pdf", StatementKind::Other},     {u"/d/csv", StatementKind::Other},
        {u"/d.csv/a", StatementKind::Other},     {u"/d/a.csvx", StatementKind::Other},
    };
    // Only the last extension of the file name counts, without regard to case. data.csv.bak, a
    // bare csv and a folder named d.csv all give Other.
    for (const Case &c : cases)
        EXPECT_EQ(statementKind(QString::fromUtf16(c.path)), c.kind) << QString::fromUtf16(c.path).toStdString();
    EXPECT_TRUE(isTxtFile(u"/d/A.TXT"_s));
    EXPECT_FALSE(isTxtFile(u"/d/a.csv"_s));
}

TEST_F(LoadRoad, EncodingFromTheItemText)
{
    // Item texts map to codec names. An empty text gives UTF-8, and the last case shows that
    // lowercase utf8 matches as well.
    EXPECT_EQ(inputEncodingName(u"Western (ANSI)"_s), u"windows-1252"_s);
    EXPECT_EQ(inputEncodingName(u"UTF8"_s), u"UTF-8"_s);
    EXPECT_EQ(inputEncodingName(QString()), u"UTF-8"_s);
    EXPECT_EQ(inputEncodingName(u"Unicode"_s), u"UTF-16LE"_s);
    EXPECT_EQ(inputEncodingName(u"Polish"_s), u"windows-1250"_s);
    EXPECT_EQ(inputEncodingName(u"Hebrew"_s), u"windows-1255"_s);
    EXPECT_EQ(inputEncodingName(u"Japanese"_s), u"windows-31j"_s);
    // The rules go in order: "UTF8" wins over a later word.
    EXPECT_EQ(inputEncodingName(u"west utf8"_s), u"UTF-8"_s);
}

TEST_F(LoadRoad, TxtRewriteTurnsAlignedColumnsIntoTabs)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // In a run of two or more spaces after text, the first space becomes a tab: Coffee shop with
    // four spaces gives a tab and three spaces. A single space before $ also becomes a tab.
    // Leading spaces, lines that already hold a tab and single spaces between words stay as they
    // are.
    const Case cases[] = {
        {u"Date  Payee  12.00"_s, u"Date\t Payee\t 12.00"_s},
        {u"Coffee shop    12.50"_s, u"Coffee shop\t   12.50"_s},
        {u"Coffee shop $4.50"_s, u"Coffee shop\t$4.50"_s},
        {u"  12.00"_s, u"  12.00"_s},
        {u"Date\tPayee  12.00"_s, u"Date\tPayee  12.00"_s},
        {u"a   b"_s, u"a\t  b"_s},
        {u"Fee  $3"_s, u"Fee\t $3"_s},
        {u" $5"_s, u" $5"_s},
        {u"plain text"_s, u"plain text"_s},
        {u""_s, u""_s},
    };
    for (const Case &c : cases) {
        QString line = c.in;
        // The return value tells whether the line changed.
        EXPECT_EQ(rewriteTxtLine(line), c.in != c.out) << c.in.toStdString();
        EXPECT_EQ(line, c.out) << c.in.toStdString();
    }
}

TEST_F(LoadRoad, PreparedLinesRewriteOnlyWhenAsked)
{
    QStringList csv = {u""_s, u"Date  Payee"_s, u"1/2/2024  Shop"_s};
    QStringList txt = csv;
    prepareStatementLines(csv, false);
    prepareStatementLines(txt, true);
    // Both lists lose the leading blank line, and only the TXT list gets the tab rewrite.
    EXPECT_EQ(csv, (QStringList{u"Date  Payee"_s, u"1/2/2024  Shop"_s}));
    EXPECT_EQ(txt, (QStringList{u"Date\t Payee"_s, u"1/2/2024\t Shop"_s}));
}

TEST_F(LoadRoad, TextStatementRepairedAsReadAsWhenRepairedAfter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        QByteArray body;
        qsizetype lines;
    } cases[] = {
        {"\r\n  \r\n"
         "Date  Payee  Amount\r\n"
         "1/2/2024,\"Shop\r\nline two\",5\r\n"
         "\"\"\"a\"\",\"\"b\"\"\"\n"
         "Fee $3  \"x\ny\nz\"\n"
         "\"open to the end\r\nlast",
         5},
        {"\n\n\r\n\n", 0}, // line breaks alone
        // blank lines at the top go, and so do none inside a quoted field that opens there, or below the top
        {"\n \n\"a\n\n\t\nb\",1\n\nx,2\n", 3},
    };
    // Each body is read both as .csv and as .txt. The one-step read must equal readTextFileLines
    // followed by NormalizeLines, TrimStrings and, for .txt, the tab rewrite.
    for (const auto &c : cases) {
        for (const QString &name : {u"s.csv"_s, u"s.txt"_s}) {
            SCOPED_TRACE(name.toStdString() + " " + c.body.toStdString());
            const QString path = dir.filePath(name);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.body);
            f.close();
            textfile::TextFileLines expected = textfile::readTextFileLines(path, u"UTF-8"_s);
            ASSERT_TRUE(expected.ok());
            NormalizeLines(expected.lines);
            TrimStrings(expected.lines);
            if (isTxtFile(path))
                rewriteTxtLines(expected.lines);
            const textfile::TextFileLines read = readTextStatement(path, u"UTF-8"_s);
            ASSERT_TRUE(read.ok());
            EXPECT_EQ(read.lines, expected.lines);
            // The first body has blank lines at the top, quoted fields spanning line breaks and an
            // unclosed quote at the end, and it gives 5 lines.
            EXPECT_EQ(read.lines.size(), c.lines);
        }
    }
    // A missing file fails with CannotRead rather than giving empty lines.
    EXPECT_EQ(readTextStatement(dir.filePath(u"missing.csv"_s), u"UTF-8"_s).failure,
              textfile::TextFileFailure::CannotRead);
}

TEST_F(LoadRoad, PostParseFillsPayeeAndMemoFromTheRawTexts)
{
    TParsedTransaction &named = add();
    named.SetRawName(u"ACME"_s);
    named.SetRawMemo(u"Invoice 12"_s);
    TParsedTransaction &memoOnly = add();
    memoOnly.SetRawMemo(u"POS PURCHASE 1234 WALMART"_s);
    TParsedTransaction &nameOnly = add();
    nameOnly.SetRawName(u"Gym"_s);
    // no name and no memo: what else the row says names it, so the OFX has a NAME
    TParsedTransaction &typeOnly = add();
    typeOnly.SetTransType(u"Card payment"_s);
    TParsedTransaction &categoryOnly = add();
    categoryOnly.SetRawCategory(u"Groceries"_s);
    const TLoadContext context = TLoadContext::fromDefaults();

    // With false, the memo stays as read, so a row with only a name keeps an empty memo.
    PostParseTransactions(context, transactions, false);
    EXPECT_EQ(named.Payee(), u"ACME"_s);
    EXPECT_EQ(named.Memo(), u"Invoice 12"_s);
    // A row with only a memo takes its payee from the memo text and keeps the memo whole.
    EXPECT_EQ(memoOnly.Payee(), u"WALMART"_s);
    EXPECT_EQ(memoOnly.Memo(), u"POS PURCHASE 1234 WALMART"_s);
    EXPECT_EQ(nameOnly.Memo(), QString());
    EXPECT_EQ(typeOnly.Payee(), u"Card payment"_s);
    EXPECT_EQ(categoryOnly.Payee(), u"Groceries"_s);

    // With true, an empty memo is filled from the payee, and a memo already set is kept.
    PostParseTransactions(context, transactions, true);
    EXPECT_EQ(nameOnly.Memo(), u"Gym"_s);
    EXPECT_EQ(named.Memo(), u"Invoice 12"_s);
    // Again without the box: the memo comes back from the raw text.
    PostParseTransactions(context, transactions, false);
    EXPECT_EQ(nameOnly.Memo(), QString());
    EXPECT_EQ(memoOnly.Payee(), u"WALMART"_s);
}

TEST_F(LoadRoad, CellsOfAmountsAndDates)
{
    TParsedTransaction &T = add();
    T.SetAmountOut(25);
    T.SetDate(rtl::combine(rtl::encodeDate(2023, 3, 15), rtl::encodeTime(13, 0, 0, 0)));
    // An amount out of 25 shows as -25.00 and as a withdrawal, with an empty deposit.
    EXPECT_EQ(cell(T, ParsedColumn::Amount), u"-25.00"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Deposit), QString());
    EXPECT_EQ(cell(T, ParsedColumn::Withdrawal), u"25.00"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Date), u"03/15/2023"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Date, u"YYYY-MM-DD"_s), u"2023-03-15"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Date, u"DD.MM.YYYY"_s), u"15.03.2023"_s);
    // A balance never set shows as 0.00.
    EXPECT_EQ(cell(T, ParsedColumn::Balance), u"0.00"_s);

    T.SetAmountIn(1234567.891);
    T.SetAmountOut(0);
    // 1234567.891 is rounded to two places with US grouping.
    EXPECT_EQ(cell(T, ParsedColumn::Amount), u"1,234,567.89"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Deposit), u"1,234,567.89"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Withdrawal), QString());
    // A format given: its own date pattern and plain amounts.
    EXPECT_EQ(gridCellText(ColumnNumber(ParsedColumn::Amount), T, u"yyyy"_s, QString()), u"1234567.89"_s);
    EXPECT_EQ(gridCellText(ColumnNumber(ParsedColumn::Date), T, u"yyyy"_s, QString()), u"2023"_s);

    testsupport::useGermanFormatSettings();
    // Grouping follows the current format settings, and the German ones swap the separators.
    EXPECT_EQ(cell(T, ParsedColumn::Amount), u"1.234.567,89"_s);
}

TEST_F(LoadRoad, CellsOfTextsSplitsAndAccounts)
{
    TParsedTransaction &T = add();
    T.SetRow(7);
    T.SetPayee(u"Shop"_s);
    T.SetMemo(u"Card"_s);
    T.SetCheckNum(u"101"_s);
    T.SetReference(u"UID"_s);
    T.SetReference2(u"REF2"_s);
    T.SetTransType(u"DEBIT"_s);
    TParsedAccount *A = TParsedAccount::Create(u"f.csv"_s);
    A->SetAccountID(u"12345"_s);
    A->SetAccountRawType(u"Savings"_s);
    A->SetCurrency(u"EUR"_s);
    A->SetBankID(u"999"_s);
    A->AddTransaction(&T);

    EXPECT_EQ(cell(T, ParsedColumn::RowNumber), u"7"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Payee), u"Shop"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Memo), u"Card"_s);
    EXPECT_EQ(cell(T, ParsedColumn::CheckNumber), u"101"_s);
    // The Reference column shows Reference2, and UniqueTransId shows Reference.
    EXPECT_EQ(cell(T, ParsedColumn::Reference), u"REF2"_s);
    EXPECT_EQ(cell(T, ParsedColumn::UniqueTransId), u"UID"_s);
    EXPECT_EQ(cell(T, ParsedColumn::DebitCredit), u"DEBIT"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Currency), u"EUR"_s);
    EXPECT_EQ(cell(T, ParsedColumn::BankId), u"999"_s);
    EXPECT_EQ(cell(T, ParsedColumn::AccountType), u"Savings"_s);
    EXPECT_EQ(cell(T, ParsedColumn::AccountNumber), u"12345"_s);
    // The transaction's own currency overrides the account's EUR.
    T.SetCurrency(u"GBP"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Currency), u"GBP"_s);

    for (int part = 0; part < 4; ++part) {
        // With no parts, split amounts show 0.00 and split categories are empty.
        EXPECT_EQ(cell(T, splitColumn(part)), u"0.00"_s);
        EXPECT_EQ(cell(T, splitCategoryColumn(part)), QString());
    }
    auto part = std::make_unique<TParsedTransaction>();
    part->SetSplitPart(true);
    part->SetSplitAmount(-4.5);
    part->SetRawCategory(u"Food"_s);
    T.AddSplitTransaction(std::move(part));
    EXPECT_EQ(cell(T, ParsedColumn::Split1), u"-4.50"_s);
    EXPECT_EQ(cell(T, ParsedColumn::Split2), u"0.00"_s);
    EXPECT_EQ(cell(T, ParsedColumn::SplitCategory1), T.GetSplitCategory(0));
    // The category cell gives GetSplitCategory's text, which is not empty for Food.
    EXPECT_FALSE(cell(T, ParsedColumn::SplitCategory1).isEmpty());
    // Parts 5 to 8 show as 1 to 4 do.
    EXPECT_EQ(cell(T, ParsedColumn::Split5), u"0.00"_s);
    EXPECT_EQ(cell(T, ParsedColumn::SplitCategory8), QString());
    // Column numbers from 32 up give an empty text.
    EXPECT_EQ(gridCellText(255, T, QString(), u"MM/DD/YYYY"_s), QString());
    EXPECT_EQ(gridCellText(32, T, QString(), u"MM/DD/YYYY"_s), QString());
}

TEST_F(LoadRoad, GridAndViewShowTheSameTexts)
{
    TParsedTransaction &T = add();
    T.SetRow(3);
    T.SetDate(45000.5);
    T.SetAmountOut(1234.5);
    T.SetPayee(u"SHOP 123"_s);
    T.SetMappedPayee(u"Shop"_s); // the name the statement is written with
    T.SetMemo(u"Card"_s);
    T.SetBalance(-20);
    for (int part = 0; part < 6; ++part) {
        auto split = std::make_unique<TParsedTransaction>();
        split->SetSplitPart(true);
        split->SetSplitAmount(-1.25 * (part + 1));
        split->SetRawCategory(u"Cat"_s + QString::number(part));
        T.AddSplitTransaction(std::move(split));
    }
    // With the view's display formats set, every header column must match what the view shows.
    TParsedTransactionView::SetFormats(false); // the view's display set
    for (int n = 0; n < header.size(); ++n) {
        SCOPED_TRACE(header[n].toStdString());
        EXPECT_EQ(gridCellText(n, T, QString(), u"MM/DD/YYYY"_s), TParsedTransactionView::ColumnValue(T, n));
    }
    // Payee shows the mapped name, not the raw SHOP 123.
    EXPECT_EQ(cell(T, ParsedColumn::Payee), u"Shop"_s);
    // Part 6 is -1.25 * 6 = -7.50.
    EXPECT_EQ(cell(T, ParsedColumn::Split6), u"-7.50"_s);
}

TEST_F(LoadRoad, GridColumnsInheritAttributesFromTheColumnBefore)
{
    const std::vector<TGridColumn> columns = gridColumns(header);
    ASSERT_EQ(columns.size(), 32u);
    // The first 16 columns each have their own width and alignment. Columns 16 to 31 are all 130
    // wide and right aligned.
    const int widths[] = {65, 91, 91, 91, 91, 143, 156, 52, 52, 104, 91, 78, 65, 156, 156, 104};
    const bool right[] = {true,  false, true,  true,  true,  false, false, false,
                          false, false, false, false, false, false, false, true};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(columns[size_t(i)].widthPixels(), widths[i]) << header[i].toStdString();
        EXPECT_EQ(columns[size_t(i)].attributes.RightAligned, right[i]) << header[i].toStdString();
    }
    for (size_t i = 16; i < 32; ++i) {
        EXPECT_EQ(columns[i].widthPixels(), 130) << header[qsizetype(i)].toStdString();
        EXPECT_TRUE(columns[i].attributes.RightAligned);
    }
}

TEST_F(LoadRoad, GridModelAsksForVisibleCellsOnly)
{
    TTransactionGridModel model;
    int asked = 0;
    {
        // The tester walks every row: keep it to a small model.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setColumns(gridColumns(header));
        model.setCellTextFunction([&asked](int column, int row) {
            ++asked;
            return u"%1:%2"_s.arg(row).arg(column);
        });
        EXPECT_EQ(model.rowCount(), 0);
        // Three rows are enough for the tester's walk, and refresh runs while the tester watches.
        model.setRows(3);
        model.refresh();
    }
    // A million rows are set after the tester has gone, and rowCount reports just the number set.
    model.setRows(1'000'000);
    EXPECT_EQ(model.rowCount(), 1'000'000);
    EXPECT_EQ(model.columnCount(), 32);
    asked = 0;
    EXPECT_EQ(model.data(model.index(999'999, 5)).toString(), u"999999:5"_s);
    // One data call runs the text function once, with row and column, so only the cells shown cost
    // a call.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), u"Name (Payee/r)"_s);
    // Alignment comes from the column attributes: column 2 is right aligned, column 5 left, and
    // both are centred vertically.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(model.data(model.index(0, 5), Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    model.setRows(0);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(LoadRoad, WorkbookLinesAndTheTextNamedAsAWorkbook)
{
    // The list is filled in advance to show what a read does to it.
    QStringList lines = {u"kept"_s};
    EXPECT_EQ(readWorkbookStatement(testsupport::dataPath(u"spreadsheet/xls/statement.xls"_s), lines).failure,
              spreadsheet::WorkbookFailure::None);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], u"Date,Payee,Amount,Note,,"_s);
    EXPECT_EQ(lines[2], u"3/16/2023,Caf\u00e9 \u20ac,42.00,,,"_s); // as the cells' formats show them

    lines = QStringList{u"kept"_s};
    const WorkbookStatement truncated = readWorkbookStatement(testsupport::dataPath(u"spreadsheet/xls/truncated.xls"_s),
                                                              lines);
    EXPECT_EQ(truncated.failure, spreadsheet::WorkbookFailure::Damaged);
    EXPECT_FALSE(truncated.detail.isEmpty()) << "what failed reaches the window";
    // A damaged workbook leaves the list as it was.
    EXPECT_EQ(lines, QStringList{u"kept"_s});
    EXPECT_EQ(readWorkbookStatement(testsupport::dataPath(u"spreadsheet/text-named.xls"_s), lines).failure,
              spreadsheet::WorkbookFailure::UnknownFormat);
    // A text file named .xls reads as UnknownFormat and is detected as text. A damaged real
    // workbook is not.
    EXPECT_TRUE(isTextNamedAsWorkbook(testsupport::dataPath(u"spreadsheet/text-named.xls"_s)));
    EXPECT_FALSE(isTextNamedAsWorkbook(testsupport::dataPath(u"spreadsheet/xls/truncated.xls"_s)));

    QTemporaryDir dir;
    QFile empty(dir.filePath(u"empty.xls"_s));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Neither an empty file nor a missing one counts as text named as a workbook.
    EXPECT_FALSE(isTextNamedAsWorkbook(empty.fileName()));
    EXPECT_FALSE(isTextNamedAsWorkbook(dir.filePath(u"missing.xls"_s)));
}
