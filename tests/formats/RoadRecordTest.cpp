/*
 * Reads each statement listed in expected-layouts.tsv plus two generated files, detects the CSV
 * layout and scans the lines into transactions. It compares a tab-separated dump of those
 * transactions, and the OFX document written from them, with files under road/records. Before each
 * statement the clock is fixed, and the format settings, date helper, CSV parser and OFX options
 * are set up again from that row's locale, so no result depends on the previous statement or on
 * the real date. The end restores US English defaults for later tests. When QUORLIN_RECORD_ROAD is
 * 1, compareOrRecord writes the files instead of comparing them.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "OfxCheck.h"
#include "OfxDocument.h"
#include "StatementFixture.h"
#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"

using namespace Qt::Literals::StringLiterals;

// Speed work must not change a result: every corpus statement and two generated ones (tests/data/road) give the
// transactions and the OFX bytes recorded in tests/data/road. QUORLIN_RECORD_ROAD=1 writes the records anew; do that
// only for a deliberate change of results, and read the diff.

namespace {

// One row of the layout table. The date order is passed as-is to DetectCSVConfig.
struct Road
{
    QString path; // below tests/data
    QString encoding;
    QString locale;
    QString order;
};

std::vector<Road> roads()
{
    std::vector<Road> result;
    for (const QString &line : corpus::tableRows(u"expected-layouts.tsv"_s)) {
        const QStringList cells = line.split(u'\t');
        // value() gives an empty string for a missing cell, so a short row yields empty fields.
        result.push_back({u"statements/"_s + cells.value(0), cells.value(1), cells.value(2), cells.value(3)});
    }
    result.push_back({u"road/generated-de.csv"_s, u"windows-1252"_s, u"de_DE"_s, u"d/m/y"_s});
    result.push_back({u"road/generated-us.csv"_s, u"UTF-8"_s, u"en_US"_s, u"m/d/y"_s});
    return result;
}

QStringList linesOf(const Road &r)
{
    QStringDecoder decoder(r.encoding.toLatin1().constData());
    const QString text = decoder(testsupport::readData(r.path));
    QStringList lines;
    // The text is split on LF, with a trailing CR chopped, so CRLF and LF files give the same
    // lines. A final newline leaves one empty element, which is dropped below.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines << line.toString();
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    NormalizeLines(lines);
    TrimStrings(lines);
    return lines;
}

// '.' is forced as the decimal separator so a record reads the same in every locale. The pattern
// keeps two to twelve decimals, so 12.5 gives 12.50 and 0.125 gives 0.125.
QString money(double v)
{
    TFormatSettings f = FormatSettings();
    f.DecimalSeparator = u'.';
    return rtl::formatFloat(u"0.00##########"_s, v, f);
}

QString describe(const TParsedTransaction &t)
{
    // Dates are doubles printed with six decimals, so a change in the fractional part shows up in
    // the record.
    const auto day = [](TDate d) { return QString::number(d, 'f', 6); };
    return QStringList{QString::number(t.Row()),
                       day(t.Date()),
                       day(t.InitiatedDate()),
                       money(t.AmountIn()),
                       money(t.AmountOut()),
                       money(t.Balance()),
                       t.RawDate(),
                       t.RawName(),
                       t.Payee(),
                       t.MappedPayee(),
                       t.RawMemo(),
                       t.Memo(),
                       t.CheckNum(),
                       t.Reference(),
                       t.Reference2(),
                       t.Currency(),
                       t.Account() ? t.Account()->AccountLabel() : QString()}
        .join(u'\t');
}

QString recordName(const Road &r, const QString &suffix)
{
    // Only the last path segment names the record, so statements/x/bank.csv becomes
    // road/records/bank.csv plus the suffix.
    QString stem = r.path.section(u'/', -1);
    return u"road/records/"_s + stem + suffix;
}

void compareOrRecord(const QString &relative, const QByteArray &actual)
{
    // In record mode the file is written and nothing is compared.
    if (qEnvironmentVariableIntValue("QUORLIN_RECORD_ROAD") == 1) {
        QFile f(testsupport::dataPath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
        f.write(actual);
        return;
    }
    const QByteArray expected = testsupport::readData(relative);
    // A missing or empty record fails here instead of matching empty output.
    ASSERT_FALSE(expected.isEmpty()) << relative.toStdString() << " is not recorded";
    if (expected == actual)
        return;
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    // Only the first differing line is reported. value() yields an empty array past the end, so a
    // file that is shorter reports its first missing line.
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        if (e.value(i) != a.value(i)) {
            ADD_FAILURE() << relative.toStdString() << " line " << i + 1
                          << ":\n  recorded: " << e.value(i).toStdString()
                          << "\n  now:      " << a.value(i).toStdString();
            return;
        }
    }
}

} // namespace

TEST(Road, TransactionsAndOfxBytesAreAsRecorded)
{
    for (const Road &r : roads()) {
        SCOPED_TRACE(r.path.toStdString());
        // A fixed clock keeps results derived from the current time the same across runs.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
        InitFormatSettings(QLocale(r.locale));
        TDateHelper::initialize();
        initCSVParser();
        TOFXParser::initOptions();
        TOFXParser::SetDefaultCurrency(u"USD"_s);
        TOFXParser::SetDefaultBankID(u"123456789"_s);
        // Deterministic references keep the generated identifiers, and so the OFX bytes, equal
        // between runs.
        TOFXParser::SetDeterministicReference(true);

        const QStringList lines = linesOf(r);
        TCSVConfig config;
        DetectCSVConfig(lines, r.order, config);
        TParsedTransactionList list;
        ScanCSV(lines, config, nullptr, r.path.section(u'/', -1), {}, {}, &list);
        QStringList rows;
        for (const auto &t : list)
            rows << describe(*t);
        compareOrRecord(recordName(r, u".tsv"_s), (rows.join(u'\n') + u'\n').toUtf8());
        const QStringList ofx = testsupport::writeOfxDocument(list);
        compareOrRecord(recordName(r, u".ofx"_s), testsupport::encodeOfxLines(ofx, u"UTF8"_s));

        // The list is cleared and the model finalised before the next statement builds its own.
        list.clear();
        finalizeTransactionModel();
    }
    // Restores the real clock and the default settings so later tests do not see the last row's
    // locale.
    Clock::reset();
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    initCSVParser();
    TOFXParser::initOptions();
}
