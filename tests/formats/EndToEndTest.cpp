#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <QFile>
#include <QStringDecoder>

#include "OfxCheck.h"
#include "OfxDocument.h"
#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "formats/CSVParserScan.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"

using namespace Qt::Literals::StringLiterals;

// Every statement of tests/data/statements from its bytes to an OFX document, with no window: decode, repair the
// lines, detect the layout, scan the rows, write the OFX. expected-transactions.tsv lists what the scan must give
// (file, row, date, amount, name, memo, check number, account label); ofxdump must then read the same back.

namespace {

struct Statement
{
    QString file;
    QString encoding;
    QString locale;
    QString order;
};

std::vector<Statement> statements()
{
    std::vector<Statement> result;
    for (const QString &line : corpus::tableRows(u"expected-layouts.tsv"_s)) {
        const QStringList cells = line.split(u'\t');
        result.push_back({cells.value(0), cells.value(1), cells.value(2), cells.value(3)});
    }
    return result;
}

QString describe(const Statement &s, const TParsedTransaction &t)
{
    const QString date = t.Date() == 0 ? QString() : rtl::toQDate(t.Date()).toString(u"yyyy-MM-dd"_s);
    TFormatSettings dot = FormatSettings();
    dot.DecimalSeparator = u'.';
    return QStringList{s.file,       QString::number(t.Row()),
                       date,         rtl::formatFloat(u"0.00"_s, t.Amount(), dot),
                       t.RawName(),  t.Memo(),
                       t.CheckNum(), t.Account() ? t.Account()->AccountLabel() : QString()}
        .join(u'\t');
}

// The statement's rows as the window gets them: lines, layout, scan.
QStringList scanned(const Statement &s, TParsedTransactionList &list)
{
    const QStringList lines = corpus::loadStatement(s.file, s.encoding);
    TCSVConfig config;
    DetectCSVConfig(lines, s.order, config);
    ScanCSV(lines, config, nullptr, s.file, {}, {}, &list);
    QStringList rows;
    for (const auto &t : list)
        rows << describe(s, *t);
    return rows;
}

} // namespace

TEST(EndToEnd, EveryStatementBecomesItsTransactionsAndAReadableOfx)
{
    const QStringList expected = corpus::tableRows(u"expected-transactions.tsv"_s);
    QStringList actual;
    const std::vector<Statement> all = statements();
    ASSERT_GE(all.size(), 20u);
    for (const Statement &s : all) {
        SCOPED_TRACE(s.file.toStdString());
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
        InitFormatSettings(QLocale(s.locale));
        TDateHelper::initialize();
        initCSVParser();
        TOFXParser::initOptions();
        TOFXParser::SetDefaultCurrency(u"USD"_s);
        TOFXParser::SetDefaultBankID(u"123456789"_s);

        const QStringList lines = corpus::loadStatement(s.file, s.encoding);
        TCSVConfig config;
        DetectCSVConfig(lines, s.order, config);
        TParsedTransactionList list;
        const int added = ScanCSV(lines, config, nullptr, s.file, {}, {}, &list);
        EXPECT_EQ(added, int(list.size()));
        EXPECT_GT(added, 0);
        for (const auto &t : list)
            actual << describe(s, *t);

        const QStringList ofx = testsupport::writeOfxDocument(list);
        const testsupport::OfxdumpRun run = testsupport::runOfxdump(testsupport::encodeOfxLines(ofx, u"UTF8"_s));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'\n').toStdString();
        // a split transaction is written as its parts, parts of 0 left out
        const auto money = [](double v) {
            TFormatSettings f = FormatSettings();
            f.DecimalSeparator = u'.';
            return rtl::formatFloat(u"0.00"_s, v, f);
        };
        QStringList written;
        for (const auto &t : list) {
            if (t->AmountIn() == 0 && t->AmountOut() == 0)
                continue;
            if (t->Split().empty()) {
                written << money(t->Amount());
                continue;
            }
            for (const auto &part : t->Split())
                if (part->SplitAmount() != 0)
                    written << money(part->SplitAmount());
        }
        QStringList read;
        for (const auto &t : run.transactions)
            read << money(t.amount.toDouble());
        written.sort();
        read.sort();
        EXPECT_EQ(read, written);

        list.clear();
        finalizeTransactionModel();
    }
    Clock::reset();
    if (qEnvironmentVariableIsSet("QUORLIN_PRINT_SCAN"))
        std::cout << actual.join(u'\n').toStdString() << std::endl;
    EXPECT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]);
}

// One session after program start with the window's first settings: each file is read in its own day-month order,
// whatever the files before it proved, and nothing resets the date module between them.
TEST(EndToEnd, StatementsLoadedOneAfterAnotherKeepTheirOwnDates)
{
    const QStringList expected = corpus::tableRows(u"expected-transactions.tsv"_s);
    std::map<QString, Statement> byFile;
    for (const Statement &s : statements())
        byFile[s.file] = s;
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
    InitFormatSettings(QLocale(u"en_US"_s));
    TDateHelper::initialize();
    initCSVParser();
    // day-month, day-month again, month-first, year-first, month-first without a header, day-month, day-month with
    // dots and two-digit years, year-first with a closing dot, month-first
    const QString session[] = {u"au-bank-noheader-dmy.csv"_s,    u"ie-current-dmy.csv"_s,
                               u"us-checking-signed.csv"_s,      u"us-card-debit-credit.csv"_s,
                               u"us-wells-noheader.csv"_s,       u"ie-current-dmy.csv"_s,
                               u"ch-dotted-dmy-2017.csv"_s,      u"hu-english-export-closing-dot.csv"_s,
                               u"us-noheader-record-codes.csv"_s};
    for (const QString &file : session) {
        SCOPED_TRACE(file.toStdString());
        const Statement &s = byFile.at(file);
        ASSERT_EQ(s.locale, u"en_US"_s);
        ASSERT_EQ(s.order, u"m/d/y"_s);
        TParsedTransactionList list;
        QStringList want;
        for (const QString &row : expected)
            if (row.startsWith(file + u'\t'))
                want << row;
        EXPECT_EQ(scanned(s, list), want);
        list.clear();
        finalizeTransactionModel();
    }
    Clock::reset();
}
