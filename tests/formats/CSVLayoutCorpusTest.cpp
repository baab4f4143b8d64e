/*
 * Checks layout detection against a corpus of sample statements listed in a tab-separated table.
 * readTable turns each table line into a Row whose six expected cells match what detected() writes
 * for a config, so a whole statement compares with one EXPECT_EQ. On a mismatch the test prints
 * the row it found in the table's own form. Before each statement the clock is fixed and the
 * format settings, date helper and parser are set up again, so a statement's result does not
 * depend on the statements before it. A second test checks that the table and the statement folder
 * list the same files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

// The statements of tests/data/statements, each with the layout it must get. expected-layouts.tsv holds one row
// per statement: file, encoding, locale (the user's, for list and decimal separator and preferred date order),
// the date order chosen in the window, then the detected separator, header flag, start line, ready flag, the
// day-month order the layout reads its dates in, and every role field that names a column ("DateField=Date; ...").

namespace {

// Pairs each role name with its TCSVConfig member so rolesText can walk every role in one fixed
// order. That order is the order of the "Name=Column" pairs in the table's last cell, so moving an
// entry changes the expected text of every statement that uses both roles.
const std::pair<const char *, QString TCSVConfig::*> kRoleFields[] = {
    {"DateField", &TCSVConfig::DateField},
    {"MemoField", &TCSVConfig::MemoField},
    {"CheckField", &TCSVConfig::CheckField},
    {"AmountField", &TCSVConfig::AmountField},
    {"AmountInField", &TCSVConfig::AmountInField},
    {"AmountOutField", &TCSVConfig::AmountOutField},
    {"ReferenceField", &TCSVConfig::ReferenceField},
    {"Reference2Field", &TCSVConfig::Reference2Field},
    {"AccountField", &TCSVConfig::AccountField},
    {"AccountIDField", &TCSVConfig::AccountIDField},
    {"AccountTypeField", &TCSVConfig::AccountTypeField},
    {"AddressField", &TCSVConfig::AddressField},
    {"CategoryField", &TCSVConfig::CategoryField},
    {"TagField", &TCSVConfig::TagField},
    {"ClassField", &TCSVConfig::ClassField},
    {"IIFTypeField", &TCSVConfig::IIFTypeField},
    {"Memo2Field", &TCSVConfig::Memo2Field},
    {"ClearedField", &TCSVConfig::ClearedField},
    {"ReimbursedField", &TCSVConfig::ReimbursedField},
    {"InvestmentActionField", &TCSVConfig::InvestmentActionField},
    {"SecurityNameField", &TCSVConfig::SecurityNameField},
    {"PriceField", &TCSVConfig::PriceField},
    {"QuantityField", &TCSVConfig::QuantityField},
    {"CommissionField", &TCSVConfig::CommissionField},
    {"AmountTransferredField", &TCSVConfig::AmountTransferredField},
    {"CurrencyField", &TCSVConfig::CurrencyField},
    {"BankIDField", &TCSVConfig::BankIDField},
    {"ColumnTypeField", &TCSVConfig::ColumnTypeField},
    {"Split1Field", &TCSVConfig::Split1Field},
    {"Split2Field", &TCSVConfig::Split2Field},
    {"Split3Field", &TCSVConfig::Split3Field},
    {"Split4Field", &TCSVConfig::Split4Field},
    {"Split5Field", &TCSVConfig::Split5Field},
    {"Split6Field", &TCSVConfig::Split6Field},
    {"Split7Field", &TCSVConfig::Split7Field},
    {"Split8Field", &TCSVConfig::Split8Field},
    {"BalanceField", &TCSVConfig::BalanceField},
    {"NameField", &TCSVConfig::NameField},
    {"NameTypeField", &TCSVConfig::NameTypeField},
    {"EntryField", &TCSVConfig::EntryField},
    {"AdjustmentField", &TCSVConfig::AdjustmentField},
    {"BillableField", &TCSVConfig::BillableField},
    {"DescriptionField", &TCSVConfig::DescriptionField},
    {"NotesField", &TCSVConfig::NotesField},
    {"ParentAccountNameField", &TCSVConfig::ParentAccountNameField},
    {"ParentAccountIDField", &TCSVConfig::ParentAccountIDField},
    {"ParentAccountTypeField", &TCSVConfig::ParentAccountTypeField},
    {"ParentClassField", &TCSVConfig::ParentClassField},
    {"InvItemFIeld", &TCSVConfig::InvItemFIeld},
    {"TickerField", &TCSVConfig::TickerField},
};

// Lists only the roles that name a column. For example, DateField "Date" and AmountField "Amount"
// give "DateField=Date; AmountField=Amount", and a config with no roles gives an empty string,
// matching an empty last table cell.
QString rolesText(const TCSVConfig &config)
{
    QStringList pairs;
    for (const auto &[name, field] : kRoleFields) {
        if (!(config.*field).isEmpty())
            pairs << QString::fromLatin1(name) + u'=' + config.*field;
    }
    return pairs.join(u"; ");
}

// Writes the four usual separators as words, since a tab or a pipe would be hard to read in a
// tab-separated cell; any other character is written as itself.
QString separatorName(QChar c)
{
    switch (c.unicode()) {
    case u',':
        return u"comma"_s;
    case u';':
        return u"semicolon"_s;
    case u'\t':
        return u"tab"_s;
    case u'|':
        return u"pipe"_s;
    default:
        return QString(c);
    }
}

QString yesNo(bool b)
{
    return b ? u"yes"_s : u"no"_s;
}

// One table row: the inputs that detection gets, and the six result cells in the order detected()
// produces them.
struct Row
{
    QString file;
    QString encoding;
    QString locale;
    QString order;
    QStringList expected; // separator, header, start, ready, dates, roles
};

// Pads each split line to ten cells, so a row whose trailing cells are empty still yields six
// expected cells; mid(4, 6) drops anything past the tenth.
std::vector<Row> readTable()
{
    std::vector<Row> rows;
    for (const QString &line : corpus::tableRows(u"expected-layouts.tsv"_s)) {
        QStringList cells = line.split(u'\t');
        while (cells.size() < 10)
            cells << QString();
        rows.push_back({cells[0], cells[1], cells[2], cells[3], cells.mid(4, 6)});
    }
    return rows;
}

// Renders a detected config as the same six cells, in the same order, as Row::expected.
QStringList detected(const TCSVConfig &config)
{
    return {separatorName(config.CFieldSeparator), yesNo(config.CHasHeader), QString::number(config.StartLine),
            yesNo(config.ReadyWithoutReview),      config.CDateFormat,       rolesText(config)};
}

TEST(CSVLayoutCorpus, EveryStatementGetsItsLayout)
{
    const std::vector<Row> rows = readTable();
    // Guards against a table that failed to load or lost rows, which would let the loop below pass
    // with nothing checked.
    ASSERT_GE(rows.size(), 20u);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        // Every statement is detected as the first file after program start, under its user's locale.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
        InitFormatSettings(QLocale(row.locale));
        TDateHelper::initialize();
        initCSVParser();

        const QStringList lines = corpus::loadStatement(row.file, row.encoding);
        ASSERT_FALSE(lines.isEmpty());
        TCSVConfig config;
        // row.order is the order chosen in the window; the layout's own day-month order ends up in
        // CDateFormat, the fifth cell.
        DetectCSVConfig(lines, row.order, config);
        const QStringList actual = detected(config);
        // The message joins the inputs and the detected cells with tabs, giving a line in the same
        // form as the table.
        EXPECT_EQ(actual, row.expected)
            << "detected row:\n"
            << (QStringList{row.file, row.encoding, row.locale, row.order} + actual).join(u'\t').toStdString();
    }
    // Restores the real clock so later tests do not run at the fixed time.
    Clock::reset();
}

TEST(CSVLayoutCorpus, EveryStatementHasARow)
{
    QStringList listed;
    for (const Row &row : readTable())
        listed << row.file;
    // Only .csv and .txt files count, compared by name in both directions: a file without a row
    // would go untested, and a row without a file would fail to load.
    const QStringList files = QDir(testsupport::dataPath(u"statements"_s))
                                  .entryList({u"*.csv"_s, u"*.txt"_s}, QDir::Files, QDir::Name);
    EXPECT_GE(files.size(), 20);
    for (const QString &file : files)
        EXPECT_TRUE(listed.contains(file)) << file.toStdString();
    for (const QString &file : listed)
        EXPECT_TRUE(files.contains(file)) << file.toStdString();
}

} // namespace
