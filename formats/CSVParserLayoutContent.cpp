#include "CSVParserLayout.h"

#include <cmath>
#include <vector>

#include "CSVParser.h"
#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool nameContains(const QString &name, const QString &keyword)
{
    return TMatchHelper::Match(name, keyword, false, false);
}

// Tails count as well: "EBIT" and "R" are marker words, since "DEBIT," and "CR," hold them.
bool isMarkerWord(const QString &v)
{
    return CSVLayoutKeywords::MarkerWords().contains(v + u',');
}

bool isCurrencyCode(const QString &v)
{
    return v.size() == 3 && CSVLayoutKeywords::CurrencyCodes().contains(v + u',');
}

bool containsName(const QStringList &claimed, const QString &name)
{
    return claimed.contains(name, Qt::CaseInsensitive);
}

void removeName(QStringList &claimed, const QString &name)
{
    const qsizetype at = claimed.indexOf(name);
    if (at >= 0) {
        claimed.removeAt(at);
        return;
    }
    for (qsizetype i = 0; i < claimed.size(); ++i) {
        if (claimed[i].compare(name, Qt::CaseInsensitive) == 0) {
            claimed.removeAt(i);
            return;
        }
    }
}

// State of one GuessColumnsByContent call.
struct ContentScan
{
    TCSVConfig &config;
    const QStringList &header;
    QStringList claimed;
    QString candidate1;
    QString candidate2;
    QString longestText;
    qsizetype longestLength = 0;
    bool markerRejected = false;
    bool rowMoney = false;
    QString dateFormat;
    std::vector<bool> nameHasType;  // "Type", "Transaction type"
    std::vector<bool> nameBarsText; // "Flag", "Amount", "Date": never the longest text

    void readNames()
    {
        for (const QString &name : header) {
            nameHasType.push_back(nameContains(name, u"\"TYPE\""_s));
            nameBarsText.push_back(nameContains(name, u"\"FLAG\", \"AMOUNT\", \"DATE\""_s));
        }
    }

    bool someMoneyKnown() const
    {
        return !config.AmountInField.isEmpty() || !config.AmountOutField.isEmpty() || !config.AmountField.isEmpty()
               || !candidate1.isEmpty() || !candidate2.isEmpty();
    }

    void give(QString TCSVConfig::*field, const QString &name)
    {
        config.*field = name;
        claimed.append(name);
    }

    // "12.50" and "12,50" are money, "12" and "07" (codes, record types) are not; so is any number right of the
    // first money column ("1234" after "12.50"), and with a decimal comma locale a text with two digits after it.
    void moneyTest(qsizetype c, const QString &name, const QString &v, const QString &cleaned)
    {
        const qsizetype length = cleaned.size();
        const qsizetype dot = rtl::pos(u".", cleaned);
        const qsizetype comma = rtl::pos(u",", cleaned);
        const QChar decimal = FormatSettings().DecimalSeparator;
        const qsizetype decimalAt = rtl::pos(QString(decimal), cleaned);
        const bool money = (dot > 0 && length == dot + 2) || (comma > 0 && length == comma + 2)
                           || (!candidate1.isEmpty() && c >= 2 && header[c - 1] == candidate1)
                           || (decimal != u'.' && decimalAt > 0 && v.size() == decimalAt + 2);
        if (!money)
            return;
        if (name == candidate1 || name == candidate2)
            rowMoney = true;
        if (rowMoney)
            return;
        if (candidate1.isEmpty())
            candidate1 = name;
        else if (candidate2.isEmpty() && name != candidate1)
            candidate2 = name;
        rowMoney = true;
    }

    void markerCheck(const QString &name, const QString &v)
    {
        // A "Type" column that holds "POS" is no debit/credit marker; a "BAI Code" column keeps its role.
        if (!containsName(claimed, name) || name != config.ColumnTypeField || isMarkerWord(v))
            return;
        const QString upperName = rtl::upperLocale(name);
        if (upperName.contains(u"BAI") || upperName.contains(u"CODE"))
            return;
        config.ColumnTypeField.clear();
        removeName(claimed, name);
        markerRejected = true;
    }

    void cell(qsizetype c, const QString &text)
    {
        const QString v = rtl::upperLocale(rtl::trim(text)); // "d\u00e9bit" and "D\u00c9BIT" alike
        if (v.isEmpty())
            return;
        const QString &name = header[c];
        markerCheck(name, v);
        if (containsName(claimed, name))
            return;

        TDate date = 0;
        if (TDateHelper::ConvertDate(v, date, dateFormat, 0)) {
            if (config.DateField.isEmpty())
                give(&TCSVConfig::DateField, name);
            return;
        }

        // The number test is pure, so it runs only where its answer is needed: a long file pays for it once a
        // line rather than once a cell.
        QString cleaned;
        int number = -1;
        const auto isNumber = [&] {
            if (number < 0) {
                cleaned = TAmountHelper::AmountCleanup(v);
                double value = 0;
                number = TAmountHelper::TryConvertAmount(cleaned, value, true) ? 1 : 0;
            }
            return number == 1;
        };

        if (config.AmountField.isEmpty() && config.AmountInField.isEmpty() && config.AmountOutField.isEmpty()
            && (candidate1.isEmpty() || candidate2.isEmpty()) && !rowMoney && isNumber()) {
            moneyTest(c, name, v, cleaned);
            return;
        }

        if (v == u"*" && config.ClearedField.isEmpty()) {
            give(&TCSVConfig::ClearedField, name);
        } else if (isCurrencyCode(v) && config.CurrencyField.isEmpty()) {
            give(&TCSVConfig::CurrencyField, name);
        } else if (isMarkerWord(v) && someMoneyKnown() && config.ColumnTypeField.isEmpty() && !markerRejected) {
            give(&TCSVConfig::ColumnTypeField, name); // "DR", "CR" beside an amount
        } else if (config.MemoField.isEmpty() && config.NameField.isEmpty() && v.size() > longestLength
                   && (markerRejected || !nameHasType[c]) && !nameBarsText[c] && !isNumber()
                   && !TAmountHelper::isThisEAmount(v)) {
            // No date test here: the one above, under the same order, already said no.
            longestText = name;
            longestLength = v.size();
        }
    }
};

qsizetype firstDataLine(const TCSVConfig &config)
{
    const qsizetype header = config.CHasHeader ? 1 : 0;
    return config.StartLine <= 1 ? header : config.StartLine + header - 1;
}

bool readMoney(const QStringList &cells, qsizetype c, double &v)
{
    return c < cells.size() && !rtl::trim(cells[c]).isEmpty() && TAmountHelper::TryConvertAmount(cells[c], v, false);
}

// The unclaimed column whose values step the money column b from row to row (1000.00, then 945.88 beside -54.12),
// on every pair of neighbouring rows and at least two pairs, in either row order: b is then a running balance and
// that column the amount. -1 when there is none.
qsizetype steppingColumn(const QStringList &lines, qsizetype first, const TCSVConfig &config, const QStringList &header,
                         const QStringList &claimed, qsizetype b)
{
    std::vector<QStringList> rows;
    std::vector<double> balances;
    QStringList cells;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (TMatchHelper::Match(lines[i], u"\"OPENING BALANCE\""_s, false, false))
            continue;
        ParseCSVLine(lines[i], cells, config.CFieldSeparator);
        double v = 0;
        if (!readMoney(cells, b, v))
            continue;
        rows.push_back(cells);
        balances.push_back(v);
    }
    if (rows.size() < 3)
        return -1;
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.005; };
    for (qsizetype x = 0; x < header.size(); ++x) {
        if (x == b || containsName(claimed, header[x]))
            continue;
        std::vector<double> amounts;
        double v = 0;
        for (const QStringList &row : rows) {
            if (!readMoney(row, x, v))
                break;
            amounts.push_back(v);
        }
        if (amounts.size() != rows.size())
            continue;
        bool forward = true;
        bool backward = true;
        bool moves = false;
        for (std::size_t k = 1; k < rows.size(); ++k) {
            const double step = balances[k] - balances[k - 1];
            forward = forward && (near(step, amounts[k]) || near(step, -amounts[k]));
            backward = backward && (near(step, amounts[k - 1]) || near(step, -amounts[k - 1]));
            moves = moves || amounts[k] != 0;
        }
        if ((forward || backward) && moves)
            return x;
    }
    return -1;
}

} // namespace

bool GuessColumnsByContent(const QStringList &lines, TCSVConfig &config)
{
    if (lines.isEmpty())
        return false;

    QStringList header;
    GetHeader(lines, header, config);
    const qsizetype first = firstDataLine(config);
    if (first >= lines.size() || header.isEmpty()) // a blank start line has no column to give a role
        return false;

    ContentScan scan{config, header, {}, {}, {}, {}, 0, false, false, TDateHelper::GetCurrentDateFormat(), {}, {}};
    GetConfigStrings(config, scan.claimed);
    scan.readNames();

    const QString openingBalance = u"\"OPENING BALANCE\""_s;
    QStringList cells;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (TMatchHelper::Match(lines[i], openingBalance, false, false)) // "01/31/2020,Opening Balance,,1000.00"
            continue;
        ParseCSVLine(lines[i], cells, config.CFieldSeparator);
        scan.rowMoney = false;
        for (qsizetype c = 0; c < header.size(); ++c)
            scan.cell(c, c < cells.size() ? cells[c] : QString());
        if (scan.claimed.size() >= header.size())
            return true;
    }

    // Of two money columns the left one is the debit column: banks print paid-out before paid-in, whatever the
    // first row holds.
    if (!scan.candidate1.isEmpty() && !scan.candidate2.isEmpty()) {
        const bool firstIsLeft = header.indexOf(scan.candidate1) < header.indexOf(scan.candidate2);
        config.AmountOutField = firstIsLeft ? scan.candidate1 : scan.candidate2;
        config.AmountInField = firstIsLeft ? scan.candidate2 : scan.candidate1;
    } else if (!scan.candidate1.isEmpty()) {
        const qsizetype amount = config.BalanceField.isEmpty()
                                     ? steppingColumn(lines, first, config, header, scan.claimed,
                                                      header.indexOf(scan.candidate1))
                                     : -1;
        if (amount >= 0) { // a running balance left of the amount
            config.AmountField = header[amount];
            config.BalanceField = scan.candidate1;
        } else {
            config.AmountField = scan.candidate1;
        }
    }
    if (!scan.longestText.isEmpty() && config.MemoField.isEmpty())
        config.MemoField = scan.longestText;
    return false;
}
