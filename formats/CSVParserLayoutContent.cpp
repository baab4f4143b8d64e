#include "CSVParserLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QSet>

#include "CSVParser.h"
#include "CSVVocabulary.h"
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

// The most characters a marker cell has: a few marker words, as in "\u501F Dr" or "DR (Debit)".
constexpr qsizetype kLongestMarker = 24;

// A cell of a debit/credit marker column: a marker word, or words that all are ("\u501F Dr": the side in two
// languages). A description is none, though its first word may be one ("DEBIT CARD PURCHASE"); nor is a code.
bool isMarker(const QString &v)
{
    return v.size() <= kLongestMarker && std::none_of(v.cbegin(), v.cend(), [](QChar c) { return c.isDigit(); })
           && vocabulary::sideOfCell(v) != vocabulary::Side::None;
}

// The length of a text upper-cased: "\u00df" becomes "SS", and a few letters beyond Latin-1 grow too.
qsizetype upperLength(QStringView text)
{
    qsizetype n = text.size();
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return rtl::upperLocale(text.toString()).size();
        n += c.unicode() == 0xDF ? 1 : 0;
    }
    return n;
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

// "01/31/2020,Opening Balance,,1000.00": its amount is no transaction's.
bool opensBalance(const QStringList &cells)
{
    // no phrase begins with a digit: dates and amounts are told at their first character
    return std::any_of(cells.cbegin(), cells.cend(), [](const QString &cell) {
        return !cell.isEmpty() && !cell.front().isDigit() && vocabulary::isOpeningBalance(cell);
    });
}

// What the tests of one cell need of it: its text trimmed and upper-cased, and the number test, made once.
struct CellText
{
    explicit CellText(const QString &cell)
        : v(rtl::upperLocale(rtl::trim(cell)))
    {
    }

    bool isNumber()
    {
        if (number < 0) {
            cleaned = TAmountHelper::AmountCleanup(v);
            double value = 0;
            number = TAmountHelper::TryConvertAmount(cleaned, value, true) ? 1 : 0;
        }
        return number == 1;
    }

    QString v;
    QString cleaned; // AmountCleanup of v, once the number test is made
    int number = -1; // unknown until asked
};

// State of one GuessColumnsByContent call.
struct ContentScan
{
    TLoadContext &context;
    TCSVConfig &config;
    const QStringList &header;
    QString dateFormat;
    QStringList claimed = {};
    QString candidate1 = {};
    QString candidate2 = {};
    QString longestText = {};
    qsizetype longestLength = 0;
    bool markerRejected = false; // a column named as the marker held no marker: "TYPE" columns may hold texts
    QString rejectedMarker = {};
    bool rowMoney = false;
    std::vector<char> isClaimed = {}; // of every column: containsName(claimed, its name), kept up to date

    void claimedChanged()
    {
        isClaimed.resize(std::size_t(header.size()));
        for (qsizetype c = 0; c < header.size(); ++c)
            isClaimed[std::size_t(c)] = containsName(claimed, header[c]);
    }

    bool someMoneyKnown() const
    {
        return !config.AmountInField.isEmpty() || !config.AmountOutField.isEmpty() || !config.AmountField.isEmpty()
               || !candidate1.isEmpty() || !candidate2.isEmpty();
    }

    bool amountsOpen() const
    {
        return config.AmountField.isEmpty() && config.AmountInField.isEmpty() && config.AmountOutField.isEmpty()
               && (candidate1.isEmpty() || candidate2.isEmpty()) && !rowMoney;
    }

    void give(QString TCSVConfig::*field, const QString &name)
    {
        config.*field = name;
        claimed.append(name);
        claimedChanged();
    }

    // Whether a cell of the line could still give a role (or undo the marker column's): a line none of whose cells
    // could is passed over, and need not be told from an opening balance.
    bool anyCellCounts(const QStringList &cells) const
    {
        const qsizetype filled = std::min(cells.size(), header.size());
        for (qsizetype c = 0; c < filled; ++c) {
            const QStringView trimmed = rtl::trimView(cells[c]);
            if (trimmed.isEmpty())
                continue;
            if (!config.ColumnTypeField.isEmpty() && header[c] == config.ColumnTypeField)
                return true;
            if (!isClaimed[std::size_t(c)] && anyTestCounts(c, trimmed, upperLength(trimmed)))
                return true;
        }
        return false;
    }

    void line(const QStringList &cells)
    {
        rowMoney = false;
        const qsizetype filled = std::min(cells.size(), header.size()); // the cells past them are empty
        for (qsizetype c = 0; c < filled; ++c)
            cell(c, cells[c]);
    }

    // Whether a test of the cell of column c could still give a role, told from the cell trimmed (text) and its
    // length upper-cased: its upper-cased text, its date and number tests are made only then.
    bool anyTestCounts(qsizetype c, QStringView text, qsizetype length) const
    {
        const bool mayBeMarker = length <= kLongestMarker
                                 && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        return config.DateField.isEmpty() || amountsOpen() || (length == 1 && config.ClearedField.isEmpty())
               || (length == 3 && config.CurrencyField.isEmpty())
               || (mayBeMarker && someMoneyKnown() && config.ColumnTypeField.isEmpty() && header[c] != rejectedMarker)
               || (config.MemoField.isEmpty() && length > longestLength
                   && (markerRejected || !nameContains(header[c], u"\"TYPE\""_s))
                   && !nameContains(header[c], u"\"FLAG\", \"AMOUNT\", \"DATE\""_s));
    }

    void cell(qsizetype c, const QString &text)
    {
        const QString &name = header[c];
        const bool isTypeColumn = !config.ColumnTypeField.isEmpty() && name == config.ColumnTypeField;
        // a column with a role is not looked at, unless it is the marker column, which its cells may still undo
        if (!isTypeColumn && isClaimed[std::size_t(c)])
            return;
        const QStringView trimmed = rtl::trimView(text);
        if (!isTypeColumn && !anyTestCounts(c, trimmed, upperLength(trimmed)))
            return;
        CellText cell(text);
        if (cell.v.isEmpty())
            return;
        if (isTypeColumn)
            markerCheck(name, cell.v);
        if (isClaimed[std::size_t(c)])
            return;

        // The date test comes first: a date cell is done. When no other test could give a role, the cell is done
        // whatever it holds.
        if (!anyTestCounts(c, cell.v, cell.v.size()))
            return;
        if (TDateHelper::ReadDate(context, cell.v, dateFormat, 0).ok) {
            if (config.DateField.isEmpty())
                give(&TCSVConfig::DateField, name);
            return;
        }
        if (amountsOpen() && cell.isNumber()) {
            moneyTest(c, name, cell.v, cell.cleaned);
            return;
        }
        if (cell.v == u"*" && config.ClearedField.isEmpty()) {
            give(&TCSVConfig::ClearedField, name);
        } else if (vocabulary::isCurrencyCode(cell.v) && config.CurrencyField.isEmpty()) {
            give(&TCSVConfig::CurrencyField, name);
        } else if (someMoneyKnown() && config.ColumnTypeField.isEmpty() && name != rejectedMarker && isMarker(cell.v)) {
            give(&TCSVConfig::ColumnTypeField, name); // "DR", "CR" beside an amount
        } else if (config.MemoField.isEmpty() && cell.v.size() > longestLength
                   && (markerRejected || !nameContains(name, u"\"TYPE\""_s))
                   && !nameContains(name, u"\"FLAG\", \"AMOUNT\", \"DATE\""_s) && !cell.isNumber()
                   && !TAmountHelper::isThisEAmount(cell.v)) {
            // No date test here: the one above, under the same order, already said no.
            longestText = name;
            longestLength = cell.v.size();
        }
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

    // A "Type" column that holds "POS" is no debit/credit marker; a "BAI Code" column keeps its role.
    void markerCheck(const QString &name, const QString &v)
    {
        if (isMarker(v))
            return;
        const QString upperName = rtl::upperLocale(name);
        if (upperName.contains(u"BAI") || upperName.contains(u"CODE"))
            return;
        config.ColumnTypeField.clear();
        removeName(claimed, name);
        claimedChanged();
        markerRejected = true;
        rejectedMarker = name; // the other columns are still searched for markers
    }
};

// Whether the debit/credit marker column is one: on the rows that have an amount, nearly all its filled cells are
// marker words of a few kinds, and one of them stands on every such row (a column marking one side only, "CR" beside
// the credits, leaves the others empty). A description or reference column that holds "D" or "C" on some rows is none:
// it loses the role. A "BAI Code" column keeps it whatever it holds. True when the marker column, if any, stays.
bool keepsMarkerColumn(TLoadContext &context, const QStringList &lines, TCSVConfig &config, const QStringList &header,
                       qsizetype first)
{
    const qsizetype marker = header.indexOf(config.ColumnTypeField);
    const QString upperName = rtl::upperLocale(config.ColumnTypeField);
    if (marker < 0 || upperName.contains(u"BAI") || upperName.contains(u"CODE"))
        return true;
    std::vector<qsizetype> money;
    for (const QString *field : {&config.AmountField, &config.AmountInField, &config.AmountOutField})
        if (const qsizetype at = header.indexOf(*field); !field->isEmpty() && at >= 0)
            money.push_back(at);
    QSet<QString> kinds;
    bool debit = false;
    bool credit = false;
    bool oneLetter = false;
    qsizetype filled = 0;
    qsizetype words = 0;
    qsizetype amountRows = 0;
    qsizetype unmarked = 0;
    QStringList cells;
    for (qsizetype i = first; i < lines.size(); ++i) {
        ParseCSVLine(context, lines[i], cells, config.CFieldSeparator);
        const bool amount = std::any_of(money.cbegin(), money.cend(), [&cells](qsizetype c) {
            return c < cells.size() && TAmountHelper::isThisAmount(cells[c]);
        });
        if (!amount) // a header line taken as a row, a preamble, a trailer
            continue;
        const QString cell = marker < cells.size() ? rtl::upperLocale(rtl::trim(cells[marker])) : QString();
        if (!cell.isEmpty()) {
            ++filled;
            if (isMarker(cell)) {
                ++words;
                kinds.insert(cell);
                const vocabulary::Side side = vocabulary::sideOfCell(cell);
                debit = debit || side == vocabulary::Side::Debit;
                credit = credit || side == vocabulary::Side::Credit;
                oneLetter = oneLetter || cell.size() == 1;
            }
        }
        ++amountRows;
        unmarked += cell.isEmpty() ? 1 : 0;
    }
    const bool oneSide = debit != credit && !oneLetter; // "CR" on the credits alone
    const bool keeps = filled > 0 && (filled - words) * 20 <= filled && kinds.size() <= 6
                       && (oneSide || unmarked * 20 <= amountRows);
    if (!keeps)
        config.ColumnTypeField.clear();
    return keeps;
}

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
// that column the amount. -1 when there is none. One pass, keeping only the last row's values: a long file is not
// held twice.
qsizetype steppingColumn(TLoadContext &context, const QStringList &lines, qsizetype first, const TCSVConfig &config,
                         const QStringList &header, const QStringList &claimed, qsizetype b)
{
    struct Column
    {
        qsizetype x;
        bool alive = true; // a money value on every row so far
        bool forward = true;
        bool backward = true;
        bool moves = false;
        double previous = 0;
    };
    std::vector<Column> columns;
    for (qsizetype x = 0; x < header.size(); ++x) {
        if (x != b && !containsName(claimed, header[x]))
            columns.push_back({x});
    }
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.005; };
    qsizetype rows = 0;
    double previousBalance = 0;
    QStringList cells;
    for (qsizetype i = first; i < lines.size(); ++i) {
        ParseCSVLine(context, lines[i], cells, config.CFieldSeparator);
        double balance = 0;
        if (!readMoney(cells, b, balance) || opensBalance(cells))
            continue;
        const double step = balance - previousBalance;
        for (Column &column : columns) {
            if (!column.alive)
                continue;
            double v = 0;
            if (!readMoney(cells, column.x, v)) {
                column.alive = false;
                continue;
            }
            if (rows > 0) {
                column.forward = column.forward && (near(step, v) || near(step, -v));
                column.backward = column.backward && (near(step, column.previous) || near(step, -column.previous));
                column.moves = column.moves || v != 0;
            }
            column.previous = v;
        }
        previousBalance = balance;
        ++rows;
    }
    if (rows < 3)
        return -1;
    for (const Column &column : columns) {
        if (column.alive && (column.forward || column.backward) && column.moves)
            return column.x;
    }
    return -1;
}

} // namespace

bool GuessColumnsByContent(const QStringList &lines, TCSVConfig &config)
{
    return GuessColumnsByContent(DefaultLoadContext(), lines, config);
}

bool GuessColumnsByContent(TLoadContext &context, const QStringList &lines, TCSVConfig &config)
{
    if (lines.isEmpty())
        return false;

    QStringList header;
    GetHeader(context, lines, header, config);
    const qsizetype first = firstDataLine(config);
    if (first >= lines.size() || header.isEmpty()) // a blank start line has no column to give a role
        return false;

    ContentScan scan{context, config, header, TDateHelper::GetCurrentDateFormat(context)};
    GetConfigStrings(config, scan.claimed);
    scan.claimedChanged();
    QStringList cells;
    for (qsizetype i = first; i < lines.size(); ++i) {
        ParseCSVLine(context, lines[i], cells, config.CFieldSeparator);
        if (scan.anyCellCounts(cells) && !opensBalance(cells))
            scan.line(cells);
        if (scan.claimed.size() >= header.size())
            return keepsMarkerColumn(context, lines, config, header, first);
    }

    // Of two money columns the left one is the debit column: banks print paid-out before paid-in, whatever the
    // first row holds.
    if (!scan.candidate1.isEmpty() && !scan.candidate2.isEmpty()) {
        const bool firstIsLeft = header.indexOf(scan.candidate1) < header.indexOf(scan.candidate2);
        config.AmountOutField = firstIsLeft ? scan.candidate1 : scan.candidate2;
        config.AmountInField = firstIsLeft ? scan.candidate2 : scan.candidate1;
    } else if (!scan.candidate1.isEmpty()) {
        const qsizetype amount = config.BalanceField.isEmpty()
                                     ? steppingColumn(context, lines, first, config, header, scan.claimed,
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
    keepsMarkerColumn(context, lines, config, header, first);
    return false;
}
