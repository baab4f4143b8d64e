/*
 * Tests the fixed table of parsed-column names and what hangs off it. It checks the names in enum
 * order, exact lookup by name, and the column numbers, which all start at 255. It also checks
 * which columns carry a variable. Width and alignment come from a lookup by column name that
 * leaves its record alone for names without a row. The grid builder reuses one record, so such a
 * column shows like the one looked up before it. The last test checks three user message texts.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/ParsedTransactionColumnNames.h"
#include "model/StringConstantsFNC.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Casts each int from 0 to ParsedColumnCount - 1 to the enum, so it relies on the columns being
// numbered without gaps from 0.
QStringList allNames()
{
    QStringList names;
    for (int i = 0; i < ParsedColumnCount; ++i)
        names << parsedColumnName(static_cast<ParsedColumn>(i));
    return names;
}

} // namespace

TEST(ColumnNames, SeventyFiveNamesInOrder)
{
    const QStringList expected = {
        u"Row #"_s,
        u"Account Type"_s,
        u"Account Name"_s,
        u"Account #"_s,
        u"Parent Acc. Name"_s,
        u"Parent Acc. #"_s,
        u"Date"_s,
        u"Settle Date"_s,
        u"Trade Date"_s,
        u"Sell Type"_s,
        u"Buy Type"_s,
        u"Initiated"_s,
        u"Name (Payee/r)"_s,
        u"Name Type"_s,
        u"Memo"_s,
        u"Description"_s,
        u"Original Description"_s,
        u"Entry No."_s,
        u"Is adjustment?"_s,
        u"Billable?"_s,
        u"In"_s,
        u"Out"_s,
        u"Debit"_s,
        u"Credit"_s,
        u"Amount"_s,
        u"Withdrawal"_s,
        u"Deposit"_s,
        u"Notes"_s,
        u"Balance"_s,
        u"Currency"_s,
        u"Doc/Check #"_s,
        u"Unique Trans. ID"_s,
        u"Reference"_s,
        u"DEBIT/CREDIT"_s,
        u"Bank ID"_s,
        u"Branch ID"_s,
        u"FileName"_s,
        u"Cleared"_s,
        u"Address"_s,
        u"Address2"_s,
        u"Category"_s,
        u"Tags"_s,
        u"Class"_s,
        u"Parent Class"_s,
        u"TransType"_s,
        u"Reimburse"_s,
        u"Investment Action"_s,
        u"Security Name"_s,
        u"Price"_s,
        u"Quantity of Shares"_s,
        u"Commission"_s,
        u"Transferred"_s,
        u"FI_ORG"_s,
        u"FI_ID"_s,
        u"Intu_BID"_s,
        u"Inv.Item"_s,
        u"Ticker"_s,
        u"Security ID"_s,
        u"Rate"_s,
        u"Split 1"_s,
        u"Split 2"_s,
        u"Split 3"_s,
        u"Split 4"_s,
        u"Split 5"_s,
        u"Split 6"_s,
        u"Split 7"_s,
        u"Split 8"_s,
        u"Split Category 1"_s,
        u"Split Category 2"_s,
        u"Split Category 3"_s,
        u"Split Category 4"_s,
        u"Split Category 5"_s,
        u"Split Category 6"_s,
        u"Split Category 7"_s,
        u"Split Category 8"_s,
    };
    // Stops before the list comparison if the count differs, so a count mismatch gives one clear
    // failure.
    ASSERT_EQ(expected.size(), ParsedColumnCount);
    EXPECT_EQ(allNames(), expected);
    // splitColumn and splitCategoryColumn take a zero-based index: 7 is "Split 8" and 0 is "Split
    // Category 1".
    EXPECT_EQ(parsedColumnName(splitColumn(7)), u"Split 8"_s);
    EXPECT_EQ(parsedColumnName(splitCategoryColumn(0)), u"Split Category 1"_s);
}

// The lookup is case- and blank-sensitive: "memo" and "Memo " both miss.
TEST(ColumnNames, LookupByNameIsExact)
{
    EXPECT_EQ(parsedColumnByName(u"Name (Payee/r)"), ParsedColumn::Payee);
    EXPECT_EQ(parsedColumnByName(u"Split Category 8"), ParsedColumn::SplitCategory8);
    EXPECT_EQ(parsedColumnByName(u"memo"), std::nullopt);
    EXPECT_EQ(parsedColumnByName(u"Memo "), std::nullopt);
}

TEST(ColumnNames, EveryColumnNumberStartsAt255)
{
    int withVariable = 0;
    for (int i = 0; i < ParsedColumnCount; ++i) {
        const auto column = static_cast<ParsedColumn>(i);
        SCOPED_TRACE(parsedColumnName(column).toStdString());
        // Every column starts at 255. columnAt then finds no column at any position, 255 included.
        EXPECT_EQ(ColumnNumber(column), 255);
        withVariable += TColumnNumbers::hasVariable(column) ? 1 : 0;
    }
    // 62 of the 75 columns have a variable. The next test lists the other 13.
    EXPECT_EQ(withVariable, 62);
    for (const int position : {0, 1, 31, 254, 255, -1, 1000})
        EXPECT_EQ(TColumnNumbers::columnAt(position), std::nullopt) << position;
}

TEST(ColumnNames, ThirteenNamesHaveNoColumnNumber)
{
    for (const ParsedColumn c :
         {ParsedColumn::SellType, ParsedColumn::BuyType, ParsedColumn::OriginalDescription, ParsedColumn::In,
          ParsedColumn::Out, ParsedColumn::Debit, ParsedColumn::Credit, ParsedColumn::BranchId, ParsedColumn::FileName,
          ParsedColumn::TransType, ParsedColumn::FiOrg, ParsedColumn::FiId, ParsedColumn::IntuBid}) {
        SCOPED_TRACE(parsedColumnName(c).toStdString());
        EXPECT_FALSE(TColumnNumbers::hasVariable(c));
    }
}

TEST(ColumnAttributes, TableRows)
{
    const struct
    {
        QString name;
        qint32 width;
        bool right;
    } cases[] = {
        {u"Row #"_s, 5, true},
        {u"Date"_s, 7, false},
        {u"Amount"_s, 7, true},
        {u"Debit"_s, 7, true},
        {u"Credit"_s, 7, true},
        {u"Name (Payee/r)"_s, 11, false},
        {u"Name Type"_s, 11, false},
        {u"Memo"_s, 12, false},
        {u"Notes"_s, 12, false},
        {u"Description"_s, 12, false},
        {u"Doc/Check #"_s, 4, false},
        {u"Balance"_s, 8, true},
        {u"Unique Trans. ID"_s, 8, false},
        {u"Address"_s, 10, false},
        {u"Address2"_s, 10, false},
        {u"Category"_s, 6, false},
        {u"Cleared"_s, 4, false},
        {u"Reimburse"_s, 4, false},
        {u"Investment Action"_s, 4, false},
        {u"Security ID"_s, 4, false},
        {u"Security Name"_s, 4, false},
        {u"Ticker"_s, 4, false},
        {u"Price"_s, 6, true},
        {u"Rate"_s, 6, true},
        {u"Quantity of Shares"_s, 10, true},
        {u"Commission"_s, 10, true},
        {u"Initiated"_s, 6, false},
        {u"Settle Date"_s, 6, false},
        {u"Trade Date"_s, 6, false},
        {u"Currency"_s, 7, false},
        {u"Bank ID"_s, 6, false},
        {u"DEBIT/CREDIT"_s, 5, false},
        {u"Account Name"_s, 12, false},
        {u"Account Type"_s, 12, false},
        {u"Account #"_s, 12, false},
        {u"Split 1"_s, 10, true},
        {u"Split 8"_s, 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Start from the opposite values so a row that is not found shows.
        TParsedColumnAttributes a = ParsedColumnAttributes(99, !c.right);
        // A name that has a row overwrites both fields, so a right answer cannot come from the
        // starting values.
        GetParsedColumnAttributes(c.name, a);
        EXPECT_EQ(a.WidthInChars, c.width);
        EXPECT_EQ(a.RightAligned, c.right);
    }
}

// None of these names has a row: a case variant, a trailing blank, four real column names and the
// empty name. The record must keep 42 and right alignment.
TEST(ColumnAttributes, UnknownNameLeavesTheRecordUntouched)
{
    for (const QString &name : {u"Quantity of shares"_s, u"Quantity of Shares "_s, u"Deposit"_s, u"Withdrawal"_s,
                                u"Reference"_s, u"Split Category 1"_s, u""_s}) {
        SCOPED_TRACE(name.toStdString());
        TParsedColumnAttributes a = ParsedColumnAttributes(42, true);
        GetParsedColumnAttributes(name, a);
        EXPECT_EQ(a.WidthInChars, 42);
        EXPECT_TRUE(a.RightAligned);
    }
}

TEST(ColumnAttributes, ReusedRecordCarriesTheColumnBefore)
{
    // The grid builder keeps one record: "Deposit" shows like "Amount", "Split Category 1" like "Split 1".
    TParsedColumnAttributes a;
    GetParsedColumnAttributes(u"Amount"_s, a);
    // Deposit has no row, so the record keeps Amount's width 7 and right alignment.
    GetParsedColumnAttributes(u"Deposit"_s, a);
    EXPECT_EQ(a.WidthInChars, 7);
    EXPECT_TRUE(a.RightAligned);
    GetParsedColumnAttributes(u"Doc/Check #"_s, a);
    // Reference has no row either and inherits Doc/Check #'s width 4 and left alignment.
    GetParsedColumnAttributes(u"Reference"_s, a);
    EXPECT_EQ(a.WidthInChars, 4);
    EXPECT_FALSE(a.RightAligned);
}

// The message texts are compared word for word.
TEST(Messages, Texts)
{
    EXPECT_EQ(MsgCannotOpen.toString(),
              u"Cannot open the file. If you have it opened in Excel, please close there and try again."_s);
    EXPECT_EQ(MsgCannotSave.toString(), u"Cannot save to this file"_s);
    EXPECT_EQ(MsgCannotCopy.toString(), u"Cannot copy to clipboard"_s);
}
