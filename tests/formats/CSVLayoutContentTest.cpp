#include <gtest/gtest.h>

#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CSVLayoutContent : public StatementFixture
{
};

TCSVConfig withoutHeader()
{
    TCSVConfig config = GetNewCSVConfig();
    config.CHasHeader = false;
    return config;
}

TEST_F(CSVLayoutContent, HeaderlessRowsGiveDateAmountAndMemo)
{
    TCSVConfig config = withoutHeader();
    const QStringList lines{u"01/02/2024,COFFEE SHOP,-4.50"_s, u"01/03/2024,BOOKS,-12.00"_s};
    EXPECT_FALSE(GuessColumnsByContent(lines, config)); // money and memo come from the end rules
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(config.MemoField, u"Field2"_s);
    EXPECT_EQ(config.AmountField, u"Field3"_s);
    EXPECT_TRUE(config.AmountInField.isEmpty());
}

TEST_F(CSVLayoutContent, LeftMoneyColumnIsTheDebitColumnWhateverTheFirstRowHolds)
{
    TCSVConfig config = withoutHeader();
    const QStringList lines{
        u"01/02/2024,PAYROLL,,2000.00"_s,
        u"01/03/2024,GROCERY,54.10,"_s,
    };
    EXPECT_FALSE(GuessColumnsByContent(lines, config));
    EXPECT_EQ(config.AmountOutField, u"Field3"_s);
    EXPECT_EQ(config.AmountInField, u"Field4"_s);
}

TEST_F(CSVLayoutContent, FirstMoneyColumnIsTheDebitColumn)
{
    TCSVConfig config = withoutHeader();
    const QStringList lines{
        u"01/02/2024,GROCERY,54.10,"_s,
        u"01/03/2024,PAYROLL,,2000.00"_s,
        u"01/04/2024,FUEL,31.00,"_s,
    };
    EXPECT_FALSE(GuessColumnsByContent(lines, config));
    EXPECT_EQ(config.AmountOutField, u"Field3"_s);
    EXPECT_EQ(config.AmountInField, u"Field4"_s);
    EXPECT_TRUE(config.AmountField.isEmpty());
}

TEST_F(CSVLayoutContent, BalanceRightOfTheAmountIsNoSecondMoneyColumn)
{
    TCSVConfig config = withoutHeader();
    const QStringList lines{u"01/02/2024,RENT,12.50,\"1,234.56\""_s, u"01/03/2024,GAS,20.00,\"1,214.56\""_s};
    GuessColumnsByContent(lines, config);
    EXPECT_EQ(config.AmountField, u"Field3"_s);
    EXPECT_TRUE(config.AmountOutField.isEmpty());
    EXPECT_TRUE(config.AmountInField.isEmpty());
}

TEST_F(CSVLayoutContent, RunningBalanceLeftOfTheAmount)
{
    // the balance steps by the amount beside it on every pair of rows, oldest or newest first
    for (const QStringList &lines : {QStringList{u"01/02/2024,RENT,945.88,-54.12"_s, u"01/03/2024,PAY,3045.88,2100"_s,
                                                 u"01/04/2024,GAS,2957.68,-88.20"_s},
                                     QStringList{u"01/04/2024,GAS,2957.68,-88.20"_s, u"01/03/2024,PAY,3045.88,2100"_s,
                                                 u"01/02/2024,RENT,945.88,-54.12"_s}}) {
        TCSVConfig config = withoutHeader();
        GuessColumnsByContent(lines, config);
        EXPECT_EQ(config.AmountField, u"Field4"_s);
        EXPECT_EQ(config.BalanceField, u"Field3"_s);
    }
    // one pair proves nothing; nor does a pair that does not add up
    for (const QStringList &lines : {QStringList{u"01/02/2024,RENT,945.88,-54.12"_s, u"01/03/2024,PAY,3045.88,2100"_s},
                                     QStringList{u"01/02/2024,RENT,945.88,-54.12"_s, u"01/03/2024,PAY,3045.88,2100"_s,
                                                 u"01/04/2024,GAS,2957.68,-88.00"_s}}) {
        TCSVConfig config = withoutHeader();
        GuessColumnsByContent(lines, config);
        EXPECT_EQ(config.AmountField, u"Field3"_s);
        EXPECT_TRUE(config.BalanceField.isEmpty());
    }
}

TEST_F(CSVLayoutContent, MoneyNeedsTwoDecimalsOrAMoneyColumnToItsLeft)
{
    TCSVConfig config = withoutHeader();
    // "1234" alone is no money, nor are "12" and "07" (codes and record types)
    GuessColumnsByContent({u"01/02/2024,1234,X"_s, u"01/03/2024,1234,Y"_s}, config);
    EXPECT_TRUE(config.AmountField.isEmpty());

    config = withoutHeader();
    GuessColumnsByContent({u"01/02/2024,12,X"_s, u"01/02/2024,07,X"_s}, config);
    EXPECT_TRUE(config.AmountField.isEmpty());
    config = withoutHeader();
    GuessColumnsByContent({u"01/02/2024,07,X,-4.50"_s}, config);
    EXPECT_EQ(config.AmountField, u"Field4"_s);

    // Debit 10.00 on line 1 makes Field2 candidate 1; "1500" right of it then counts as money.
    config = withoutHeader();
    GuessColumnsByContent({u"01/02/2024,10.00,,A"_s, u"01/03/2024,,1500,B"_s}, config);
    EXPECT_EQ(config.AmountOutField, u"Field2"_s);
    EXPECT_EQ(config.AmountInField, u"Field3"_s);
}

TEST_F(CSVLayoutContent, DecimalCommaLocaleCountsTwoDigitsAfterTheComma)
{
    testsupport::useGermanFormatSettings();
    TDateHelper::initialize();
    TCSVConfig config = withoutHeader();
    config.CFieldSeparator = u';';
    GuessColumnsByContent({u"02.01.2024;MIETE;-750,00"_s, u"03.01.2024;STROM;-85,20"_s}, config);
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(config.AmountField, u"Field3"_s);
    EXPECT_EQ(config.MemoField, u"Field2"_s);
}

TEST_F(CSVLayoutContent, MarksAndCodesGiveClearedAndCurrency)
{
    TCSVConfig config = withoutHeader();
    const QStringList lines{u"01/02/2024,*,usd,*,LUNCH,-9.99"_s, u"01/03/2024,*,USDX,*,BUS,-2.75"_s};
    GuessColumnsByContent(lines, config);
    EXPECT_EQ(config.ClearedField, u"Field2"_s);
    EXPECT_EQ(config.CurrencyField, u"Field3"_s);
    // The second "*" column stays a text column; LUNCH is longer.
    EXPECT_EQ(config.MemoField, u"Field5"_s);
    EXPECT_EQ(config.AmountField, u"Field6"_s);
}

TEST_F(CSVLayoutContent, MarkerWordsBesideMoneyGiveTheTypeColumn)
{
    const struct
    {
        const char *name;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"DR and CR after the amount", {u"01/02/2024,RENT,750.00,DR"_s, u"01/03/2024,PAY,2000.00,CR"_s}, u"Field4"_s},
        // Before any money column is known the word is a text; on the next line it is the marker.
        {"marker left of the amount", {u"01/02/2024,DR,RENT,750.00"_s, u"01/03/2024,CR,PAY,2000.00"_s}, u"Field2"_s},
        {"a tail of a marker word is none", {u"01/02/2024,RENT,750.00,EBIT"_s}, QString()},
        {"locale upper-casing: d\u00e9bit", {u"01/02/2024,RENT,750.00,d\u00e9bit"_s}, u"Field4"_s},
        {"no marker word", {u"01/02/2024,RENT,750.00,POS"_s}, QString()},
        // one of a few marker words on every row with an amount, or "CR" beside the credits alone
        {"a letter on one row among empty cells",
         {u"01/02/2024,RENT,-750.00,"_s, u"01/03/2024,REFUND,25.99,D"_s, u"01/04/2024,BUS,-2.50,"_s},
         QString()},
        {"CR beside the credits alone",
         {u"01/02/2024,RENT,750.00,"_s, u"01/03/2024,PAY,2000.00,CR"_s, u"01/04/2024,BUS,2.50,"_s},
         u"Field4"_s},
        {"marker words now and then in a text column",
         {u"01/02/2024,RENT,750.00,D"_s, u"01/03/2024,PAY,2000.00,Salary March"_s, u"01/04/2024,BUS,2.50,C"_s},
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCSVConfig config = withoutHeader();
        GuessColumnsByContent(c.lines, config);
        EXPECT_EQ(config.ColumnTypeField, c.expected);
    }
}

TEST_F(CSVLayoutContent, TypeColumnWithoutMarkerWordsLosesItsRole)
{
    TCSVConfig config = GetNewCSVConfig();
    config.DateField = u"Date"_s;
    config.AmountField = u"Amount"_s;
    config.ColumnTypeField = u"Type"_s;
    const QStringList lines{u"Date,Type,Amount,Note"_s, u"01/02/2024,POS,-20.00,x"_s, u"01/03/2024,DR,-5.00,y"_s};
    EXPECT_FALSE(GuessColumnsByContent(lines, config));
    EXPECT_TRUE(config.ColumnTypeField.isEmpty());
    // Once a marker column was dropped, "Type" may hold the longest text: "POS" beats "x".
    EXPECT_EQ(config.MemoField, u"Type"_s);

    config = GetNewCSVConfig();
    config.ColumnTypeField = u"BAI Code"_s;
    config.AmountField = u"Amount"_s;
    GuessColumnsByContent({u"BAI Code,Amount"_s, u"475,-20.00"_s}, config);
    EXPECT_EQ(config.ColumnTypeField, u"BAI Code"_s);
}

TEST_F(CSVLayoutContent, OpeningBalanceLinesAreSkipped)
{
    TCSVConfig config;
    // Skipped whole: its "1000.00" would otherwise make Field4 the first money column. Marks and spaces in the
    // words do not count, whatever the characters around them.
    for (const QString &opening : {u"OPENINGBALANCE"_s, u"Opening b-alance"_s, u"opening B\\Alance"_s,
                                   u"Opening Balance \u20ac"_s, u"Opening B`al.ance"_s}) {
        config = withoutHeader();
        GuessColumnsByContent({u"01/01/2024,"_s + opening + u",,1000.00"_s, u"01/02/2024,RENT,750.00,"_s}, config);
        EXPECT_EQ(config.AmountField, u"Field3"_s) << qPrintable(opening);
    }

    // Split by the separator the words do not skip the line.
    config = withoutHeader();
    GuessColumnsByContent({u"01/01/2024,Opening,Balance,1000.00"_s, u"01/02/2024,RENT,,750.00"_s}, config);
    EXPECT_EQ(config.AmountField, u"Field4"_s);
}

// A payee column named by the header does not keep the statement's description out of the memo; a memo column so
// named leaves the memo alone.
TEST_F(CSVLayoutContent, MemoGuessBesideANamedPayeeNotBesideANamedMemo)
{
    const QStringList lines{u"Date,Payee,Reference text,Amount"_s, u"01/02/2024,ACME,LONG REFERENCE TEXT,-1.00"_s};
    TCSVConfig config = GetNewCSVConfig();
    config.NameField = u"Payee"_s;
    GuessColumnsByContent(lines, config);
    EXPECT_EQ(config.MemoField, u"Reference text"_s);
    config = GetNewCSVConfig();
    config.MemoField = u"Payee"_s;
    GuessColumnsByContent(lines, config);
    EXPECT_EQ(config.MemoField, u"Payee"_s);
}

TEST_F(CSVLayoutContent, AllColumnsClaimedReturnsTrueAtOnce)
{
    TCSVConfig config = GetNewCSVConfig();
    config.DateField = u"Date"_s;
    config.MemoField = u"Description"_s;
    config.AmountField = u"Amount"_s;
    const TCSVConfig before = config;
    EXPECT_TRUE(GuessColumnsByContent({u"Date,Description,Amount"_s, u"01/02/2024,COFFEE,-4.50"_s}, config));
    QStringList a, b;
    GetConfigStrings(config, a);
    GetConfigStrings(before, b);
    EXPECT_EQ(a, b);

    // Field3 was money candidate 1 on line 1; when "*" claims it on line 2 every column has a role, and the end
    // rules that would have made it the amount too do not run.
    config = withoutHeader();
    EXPECT_TRUE(GuessColumnsByContent({u"01/02/2024,USD,4.50"_s, u"01/03/2024,USD,*"_s}, config));
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(config.CurrencyField, u"Field2"_s);
    EXPECT_EQ(config.ClearedField, u"Field3"_s);
    EXPECT_TRUE(config.AmountField.isEmpty());
}

TEST_F(CSVLayoutContent, FirstDataLineFollowsStartLineAndHeader)
{
    const QStringList lines{
        u"Bank,of,Nowhere"_s,
        u"x,y,z"_s,
        u"Booking date of the transaction,Text,Value"_s,
        u"01/02/2024,RENT,-750.00"_s,
    };
    TCSVConfig config = GetNewCSVConfig();
    config.StartLine = 3;
    GuessColumnsByContent(lines, config);
    EXPECT_EQ(config.DateField, u"Booking date of the transaction"_s);
    EXPECT_EQ(config.AmountField, u"Value"_s);
    EXPECT_EQ(config.MemoField, u"Text"_s);

    // Without a header line the data start at line 3 (index 2): its long header text makes Field1 the memo
    // candidate before the next line makes it the date column as well.
    config = withoutHeader();
    config.StartLine = 3;
    GuessColumnsByContent(lines, config);
    EXPECT_EQ(config.DateField, u"Field1"_s);
    EXPECT_EQ(config.AmountField, u"Field3"_s);
    EXPECT_EQ(config.MemoField, u"Field1"_s);
}

TEST_F(CSVLayoutContent, RaggedAndEmptyInputGivesNoRoleAndNoCrash)
{
    const struct
    {
        const char *name;
        QStringList lines;
        bool hasHeader;
        int startLine;
    } cases[] = {
        {"empty text", {}, false, 1},
        {"header and no body", {u"Date,Amount"_s}, true, 1},
        {"start line beyond the text", {u"a,b"_s}, false, 5},
        {"blank lines", {u""_s, u""_s}, false, 1},
        {"only blank cells", {u",,"_s, u",,"_s}, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCSVConfig config = withoutHeader();
        config.CHasHeader = c.hasHeader;
        config.StartLine = c.startLine;
        EXPECT_FALSE(GuessColumnsByContent(c.lines, config));
        QStringList assigned;
        GetConfigStrings(config, assigned);
        EXPECT_TRUE(assigned.isEmpty());
    }

    // Rows shorter and longer than the header.
    TCSVConfig config = GetNewCSVConfig();
    GuessColumnsByContent({u"A,B,C"_s, u"01/02/2024"_s, u"01/03/2024,x,1.00,9,9,9,9"_s}, config);
    EXPECT_EQ(config.DateField, u"A"_s);
    EXPECT_EQ(config.AmountField, u"C"_s);
}

} // namespace
