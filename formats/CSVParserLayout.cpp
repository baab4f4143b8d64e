#include "CSVParserLayout.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QHash>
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

// The body search looks at this many lines at most: it stops at the first scored line past this index.
constexpr qsizetype kBodySearchLimit = 1000;

const QString &totalWord()
{
    static const QString s = u"\"TOTAL\""_s;
    return s;
}

bool isDateOrAmount(const TLoadContext &context, const QString &text)
{
    return TDateHelper::ReadDate(context, text, TDateHelper::GetCurrentDateFormat(context), 0).ok
           || TAmountHelper::isThisAmount(text);
}

// A header cell never holds a date or an amount, also not after a colon ("Period: 01/02/2020").
bool cellRulesOutHeader(const TLoadContext &context, const QString &cell)
{
    if (isDateOrAmount(context, cell))
        return true;
    const qsizetype colon = cell.indexOf(u':');
    return colon >= 0 && isDateOrAmount(context, rtl::trim(QStringView(cell).mid(colon + 1)));
}

bool allEmpty(const QStringList &cells)
{
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.isEmpty(); });
}

// A preamble such as "12345678,01/02/2020" (a number or a text, then a date) followed by a line that starts
// with a date: that line is where the data begin.
bool isPreambleThenData(const QString &previousSignature, const QString &signature)
{
    return (previousSignature.startsWith(u"ND") || previousSignature.startsWith(u"SD")) && signature.startsWith(u'D');
}

bool isDigit09(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// "-", and the minus sign, dashes and hyphen-minus forms an amount may be written with ("\u22125").
bool isMinus(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'\u2212':
    case u'\u2013':
    case u'\u2014':
    case u'\uFF0D':
    case u'\uFE63':
        return true;
    default:
        return false;
    }
}

// "(123)", "-5", "2020" look numeric; "Date", "No.", "(D/C)", "-" and "%" do not: only a cell that holds a digit.
bool looksNumeric(const QString &cell)
{
    const QChar first = cell.front();
    const QChar last = cell.back();
    return (first == u'(' || isMinus(first) || isDigit09(first))
           && (last == u'(' || last == u')' || isMinus(last) || isDigit09(last))
           && std::any_of(cell.cbegin(), cell.cend(), isDigit09);
}

QString fieldName(qsizetype oneBased)
{
    return u"Field"_s + QString::number(oneBased);
}

QString headerKey(const QString &name)
{
    return rtl::upperAscii(rtl::trim(name));
}

// Every later name equal to an earlier one (trimmed, a to z upper-cased) gets its 0-based position appended:
// "Amount", "Amount", "Amount" become "Amount", "Amount1", "Amount2". When that suffix gives a name that an
// earlier column already holds ("A3", "A", "B", "A" would give a second "A3"), the next free number is taken.
// Hashing keeps a header of many thousand cells linear.
void makeDistinct(QStringList &names)
{
    {
        // most headers have no repeated name
        QSet<QString> keys;
        keys.reserve(names.size());
        for (const QString &name : std::as_const(names))
            keys.insert(headerKey(name));
        if (keys.size() == names.size())
            return;
    }
    QHash<QString, std::set<qsizetype>> later; // key -> positions the outer loop has not reached
    QHash<QString, qsizetype> holders;         // key -> number of names holding it now
    for (qsizetype p = 0; p < names.size(); ++p) {
        const QString key = headerKey(names[p]);
        later[key].insert(p);
        ++holders[key];
    }
    QSet<QString> settled; // keys of the positions the outer loop has passed
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString key = headerKey(names[i]);
        settled.insert(key);
        std::set<qsizetype> same;
        auto bucket = later.find(key);
        if (bucket == later.end())
            continue;
        bucket->erase(i);
        same.swap(*bucket);
        for (const qsizetype c : same) {
            QString renamed = names[c] + QString::number(c);
            if (settled.contains(headerKey(renamed))) {
                for (qsizetype suffix = c + 1;; ++suffix) {
                    renamed = names[c] + QString::number(suffix);
                    if (holders.value(headerKey(renamed)) == 0)
                        break;
                }
            }
            const QString renamedKey = headerKey(renamed);
            --holders[key];
            ++holders[renamedKey];
            names[c] = renamed;
            later[renamedKey].insert(c);
        }
    }
}

// The header found by its words: the first line with the most cells holding header keywords (three at least)
// and none holding a date or an amount; else the first data line after a preamble such as "12345678,01/02/2020";
// else 0.
int keywordBody(TLoadContext &context, const QStringList &lines, QChar separator)
{
    int bestScore = 0;
    int result = 0;
    bool preamblePending = true;
    QStringList cells;
    QStringList previousCells;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (vocabulary::isOpeningBalance(line)) // "Opening balance,,,1000.00"
            continue;
        if (line.size() > 5 && (line[5] == u' ' || line[5] == u':')
            && TMatchHelper::Match(line, totalWord(), false, true)) // "Total: 3 items", not "TOTALS"
            continue;

        ParseCSVLine(context, line, cells, separator);
        if (preamblePending && i > 0) {
            ParseCSVLine(context, lines[i - 1], previousCells, separator);
            const QString previousSignature = ParseTypes(context, previousCells, u"E"_s);
            const QString signature = ParseTypes(context, cells, u"E"_s);
            if (!signature.isEmpty())
                preamblePending = false;
            if (isPreambleThenData(previousSignature, signature)) {
                result = int(i);
                continue;
            }
        }

        if (allEmpty(cells))
            continue;

        int score = 0;
        for (const QString &cell : std::as_const(cells)) {
            if (cell.isEmpty())
                continue;
            if (cellRulesOutHeader(context, cell)) {
                score = -1000;
                break;
            }
            if (TMatchHelper::Match(cell, CSVLayoutKeywords::HeaderKeywords(), false, false)
                || TMatchHelper::Match(cell, CSVLayoutKeywords::HeaderExactWords(), true, false))
                ++score;
        }
        // "Date,Description,Amount" scores 3; a later line with the same score does not replace it.
        if (score > bestScore && score > 2) {
            bestScore = score;
            result = int(i);
        }
        if (i > kBodySearchLimit)
            break;
    }
    return result;
}


// A row of the body: a date and, in another cell, an amount.
bool isDataRow(const TLoadContext &context, const QStringList &cells)
{
    const QString &order = TDateHelper::GetCurrentDateFormat(context);
    const auto isDate = [&](const QString &cell) {
        const TDateReading reading = TDateHelper::ReadDate(context, cell, order, 0);
        return reading.ok && reading.wholeCell;
    };
    const auto date = std::find_if(cells.cbegin(), cells.cend(), isDate);
    if (date == cells.cend())
        return false;
    return std::any_of(cells.cbegin(), cells.cend(), [&](const QString &cell) {
        return &cell != &*date && TAmountHelper::isThisAmount(cell) && !isDate(cell);
    });
}

// The first run of two data rows or more with as many cells each: where the body is.
struct DataRun
{
    qsizetype first = -1; // its first line
    qsizetype cells = 0;
    bool trailingEmpty = false; // its first row ends with an empty cell: a separator at the end of the line
};

DataRun firstDataRun(TLoadContext &context, const QStringList &lines, QChar separator)
{
    QStringList cells;
    DataRun run;
    const qsizetype end = std::min(lines.size(), kBodySearchLimit + 1);
    for (qsizetype i = 0; i < end; ++i) {
        ParseCSVLine(context, lines[i], cells, separator);
        const bool row = cells.size() >= 2 && isDataRow(context, cells);
        if (row && run.first >= 0 && cells.size() == run.cells && i == run.first + 1)
            return run;
        run = {};
        if (row)
            run = {i, cells.size(), cells.last().isEmpty()};
    }
    return {};
}

// A line of names: every cell text, none a date, an amount or numeric, also not after a colon.
bool isTextLine(TLoadContext &context, const QString &line, QChar separator)
{
    QStringList cells;
    ParseCSVLine(context, line, cells, separator);
    return !allEmpty(cells) && std::none_of(cells.cbegin(), cells.cend(), [&context](const QString &cell) {
        return !cell.isEmpty() && (looksNumeric(cell) || cellRulesOutHeader(context, cell));
    });
}

// The header of a run: the nearest line above it whose cells are all text and as many as the rows' (a separator at
// the end of either aside). Lines without a date between them are passed over (a "Pending" row, an opening balance
// without a date, a blank line); a line with a date above the run is the preamble's, and no header stands above
// it. -1 for none.
qsizetype headerAbove(TLoadContext &context, const QStringList &lines, QChar separator, const DataRun &run)
{
    QStringList cells;
    for (qsizetype i = run.first - 1; i >= 0; --i) {
        ParseCSVLine(context, lines[i], cells, separator);
        const qsizetype n = cells.size();
        const bool sameCount = n == run.cells || (n == run.cells + 1 && cells.last().isEmpty())
                               || (n + 1 == run.cells && run.trailingEmpty);
        if (sameCount && isTextLine(context, lines[i], separator))
            return i;
        const QString &order = TDateHelper::GetCurrentDateFormat(context);
        if (std::any_of(cells.cbegin(), cells.cend(),
                        [&](const QString &cell) { return TDateHelper::ReadDate(context, cell, order, 0).ok; }))
            return -1;
    }
    return -1;
}

} // namespace

TCSVConfig GetNewCSVConfig(const TLoadContext &context)
{
    TCSVConfig config;
    config.CHasHeader = true;
    config.StartLine = 1;
    config.CFieldSeparator = FormatSettings().ListSeparator;
    config.CDateFormat = TDateHelper::GetCurrentDateFormat(context);
    config.ReadyWithoutReview = false;
    return config;
}

TCSVConfig GetNewCSVConfig()
{
    return GetNewCSVConfig(DefaultLoadContext());
}

TCSVConfig GetNewCSVConfig(const TCSVConfig &config)
{
    TCSVConfig fresh = GetNewCSVConfig();
    fresh.CDateFormat = config.CDateFormat;
    fresh.CHasHeader = config.CHasHeader;
    fresh.CFieldSeparator = config.CFieldSeparator;
    fresh.StartLine = config.StartLine;
    return fresh;
}

void SetNoBodyDetection(bool value)
{
    DefaultLoadContext().noBodyDetection = value;
}

bool NoBodyDetection()
{
    return DefaultLoadContext().noBodyDetection;
}

int DetectBody(const QStringList &lines, QChar separator)
{
    return DetectBody(DefaultLoadContext(), lines, separator);
}

int DetectBody(TLoadContext &context, const QStringList &lines, QChar separator)
{
    if (context.noBodyDetection)
        return 0;
    const int byWords = keywordBody(context, lines, separator);
    const DataRun run = firstDataRun(context, lines, separator);
    if (run.first < 0)
        return byWords;
    if (const qsizetype header = headerAbove(context, lines, separator, run); header >= 0)
        return int(header);
    // a header found by its words right above the rows, though it has more names than they have cells
    if (byWords < run.first && isTextLine(context, lines[byWords], separator)
        && std::all_of(lines.cbegin() + byWords + 1, lines.cbegin() + run.first,
                       [](const QString &line) { return rtl::trimView(line).isEmpty(); }))
        return byWords;
    return int(run.first);
}

bool isWithHeader(const QStringList &lines, QChar separator, int startLine)
{
    return isWithHeader(DefaultLoadContext(), lines, separator, startLine);
}

bool isWithHeader(TLoadContext &context, const QStringList &lines, QChar separator, int startLine)
{
    if (startLine < 1 || lines.size() < startLine)
        return false;
    const QString &line = lines[startLine - 1];
    // ",,,,": separators and blanks alone, told without a copy of a line that may be the whole file
    if (std::all_of(line.cbegin(), line.cend(), [separator](QChar c) { return c == separator || c.unicode() <= 0x20; }))
        return false;

    QStringList cells;
    ParseCSVLine(context, line, cells, separator);
    return std::none_of(cells.cbegin(), cells.cend(),
                        [](const QString &cell) { return !cell.isEmpty() && looksNumeric(cell); });
}

bool GetHeader(const QStringList &lines, QStringList &names, const TCSVConfig &config)
{
    return GetHeader(DefaultLoadContext(), lines, names, config);
}

bool GetHeader(TLoadContext &context, const QStringList &lines, QStringList &names, const TCSVConfig &config)
{
    names.clear();
    const qsizetype startLine = config.StartLine < 1 ? 1 : config.StartLine;
    if (lines.size() < startLine)
        return false;

    ParseCSVLine(context, lines[startLine - 1], names, config.CFieldSeparator);
    for (qsizetype k = 0; k < names.size(); ++k) {
        // a text longer than any column's name is a damaged file's (its whole line as one cell): every search of the
        // names by role, and every cell tested under its column's name, would pass through it
        if (!config.CHasHeader || names[k].isEmpty() || names[k].size() > LongestHeaderName)
            names[k] = fieldName(k + 1);
    }

    // A data line wider than the header adds columns, unless it is the last line (often a ragged total).
    if (lines.size() > startLine + 1) {
        QStringList next;
        ParseCSVLine(context, lines[startLine], next, config.CFieldSeparator);
        while (names.size() < next.size())
            names.append(fieldName(names.size() + 1));
    }

    makeDistinct(names);
    return true;
}

void GetConfigStrings(const TCSVConfig &config, QStringList &list)
{
    const QString *const fields[] = {
        &config.DateField,
        &config.MemoField,
        &config.CheckField,
        &config.AmountField,
        &config.AmountInField,
        &config.AmountOutField,
        &config.ReferenceField,
        &config.Reference2Field,
        &config.AccountField,
        &config.AccountIDField,
        &config.AccountTypeField,
        &config.AddressField,
        &config.CategoryField,
        &config.TagField,
        &config.ClassField,
        &config.IIFTypeField,
        &config.Memo2Field,
        &config.ClearedField,
        &config.ReimbursedField,
        &config.InvestmentActionField,
        &config.SecurityNameField,
        &config.PriceField,
        &config.QuantityField,
        &config.CommissionField,
        &config.AmountTransferredField,
        &config.CurrencyField,
        &config.BankIDField,
        &config.ColumnTypeField,
        &config.Split1Field,
        &config.Split2Field,
        &config.Split3Field,
        &config.Split4Field,
        &config.Split5Field,
        &config.Split6Field,
        &config.Split7Field,
        &config.Split8Field,
        &config.BalanceField,
        &config.NameField,
        &config.NameTypeField,
        &config.EntryField,
        &config.AdjustmentField,
        &config.NotesField,
        &config.DescriptionField,
        &config.BillableField,
        &config.ParentAccountNameField,
        &config.ParentAccountTypeField,
        &config.ParentAccountIDField,
        &config.ParentClassField,
        &config.InvItemFIeld,
        &config.TickerField,
    };
    for (const QString *field : fields) {
        if (!field->isEmpty())
            list.append(*field);
    }
}

namespace {

// "01.02.2024", "1.2.24", "24.07.2024. 02:59": day, month and year with dots between them.
bool isDottedDate(QStringView text)
{
    const qsizetype blank = text.indexOf(u' ');
    QStringView date = blank < 0 ? text : text.left(blank);
    if (date.endsWith(u'.'))
        date.chop(1);
    constexpr qsizetype kLongest[] = {2, 2, 4}; // day, month, year
    qsizetype part = 0;
    qsizetype digits = 0;
    for (const QChar c : date) {
        if (c == u'.' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else if (isDigit09(c) && digits < kLongest[part]) {
            ++digits;
        } else {
            return false;
        }
    }
    return part == 2 && digits >= 2;
}

// The earliest and latest date read under one order.
struct DateSpan
{
    bool empty = true;
    TDate first = 0;
    TDate last = 0;

    void add(TDate date)
    {
        first = empty ? date : std::min(first, date);
        last = empty ? date : std::max(last, date);
        empty = false;
    }
    TDate days() const { return last - first; }
};

// What the cells of the date column say about the day-month order when none of them proves one.
struct DateColumnReading
{
    qsizetype dates = 0;
    bool proved = false;  // the scan takes the order a date proves
    bool dotted = true;   // every date written day.month.year and read day first
    bool bothWays = true; // every date reads month first and day first
    DateSpan monthFirst;  // m/d/y
    DateSpan dayFirst;    // d/m/y

    bool decides() const { return proved || (!dotted && !bothWays); }
};

qsizetype columnNamed(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (rtl::sameTextLocale(names[i], name))
            return i;
    return -1;
}

// The date column's cells of the data lines, read until what they say can no longer change.
DateColumnReading readDateColumn(TLoadContext &context, const QStringList &lines, const TCSVConfig &config)
{
    DateColumnReading column;
    QStringList names;
    if (!GetHeader(context, lines, names, config))
        return column;
    const qsizetype at = columnNamed(names, config.DateField);
    if (at < 0)
        return column;
    const QString &monthFirst = TDateHelper::GetDefaultDateFormats()[0];
    const QString &dayFirst = TDateHelper::GetDefaultDateFormats()[1];
    const qsizetype hasHeader = config.CHasHeader ? 1 : 0;
    QStringList cells;
    for (qsizetype i = config.StartLine <= 1 ? hasHeader : config.StartLine + hasHeader - 1;
         i < lines.size() && !column.decides(); ++i) {
        SplitCSVLine(lines[i], cells, config.CFieldSeparator);
        if (at >= cells.size() || (cells.size() < 2 && !lines[i].contains(config.CFieldSeparator)))
            continue;
        const QString text = rtl::trim(cells[at]);
        if (text.isEmpty())
            continue;
        const TDateReading asChosen = TDateHelper::ReadDate(context, text, config.CDateFormat, 0);
        if (!asChosen.ok) // "Pending"
            continue;
        ++column.dates;
        column.proved = asChosen.provedOrder >= 0;
        const TDateReading m = TDateHelper::ReadDate(context, text, monthFirst, 0);
        const TDateReading d = TDateHelper::ReadDate(context, text, dayFirst, 0);
        column.dotted = column.dotted && d.order == 1 && isDottedDate(text);
        column.bothWays = column.bothWays && m.order == 0 && d.order == 1;
        if (column.bothWays) {
            column.monthFirst.add(m.date);
            column.dayFirst.add(d.date);
        }
    }
    return column;
}

// CDateFormat := dateOrder, the order the user chose, unless no date of the date column proves an order (the scan
// weighs that) and the dates are dotted (then day first) or each reads month first and day first (then the order
// under which they span fewer days; the chosen one on a tie): a statement covers days or weeks, so "03/02/2025,
// 04/02/2025" are 3 and 4 February, not 2 March and 2 April. Proves nothing.
void SettleDateOrder(const TLoadContext &context, const QStringList &lines, const QString &dateOrder,
                     TCSVConfig &config)
{
    config.CDateFormat = dateOrder;
    if (config.DateField.isEmpty())
        return;
    TLoadContext dots = context; // dotted dates count whatever the lines read so far switched off
    dots.setDotIsSeparator(true);
    const DateColumnReading column = readDateColumn(dots, lines, config);
    if (column.dates == 0 || column.decides())
        return;
    const QStringList &orders = TDateHelper::GetDefaultDateFormats();
    if (column.dotted)
        config.CDateFormat = orders[1];
    else if (column.dayFirst.days() < column.monthFirst.days())
        config.CDateFormat = orders[1];
    else if (column.monthFirst.days() < column.dayFirst.days())
        config.CDateFormat = orders[0];
}

} // namespace

void DetectCSVConfig(const QStringList &lines, const QString &dateOrder, TCSVConfig &config)
{
    DetectCSVConfig(DefaultLoadContext(), lines, dateOrder, config);
}

void DetectCSVConfig(TLoadContext &context, const QStringList &lines, const QString &dateOrder, TCSVConfig &config)
{
    // Dots may separate date parts again: a statement with "1/2/2020" dates read before in the same context must
    // not keep a following "01.02.2020" statement from having a date column.
    context.setDotIsSeparator(true);

    config = GetNewCSVConfig(context);
    config.CDateFormat = dateOrder;
    config.CFieldSeparator = GuessSeparator(context, lines, FormatSettings().ListSeparator);
    config.StartLine = context.noBodyDetection ? 0 : DetectBody(context, lines, config.CFieldSeparator) + 1;
    config.CHasHeader = config.StartLine != 0 && isWithHeader(context, lines, config.CFieldSeparator, config.StartLine);

    if (config.CHasHeader) {
        GuessColumnsByNames(context, lines, config);
        GuessColumnsByContent(context, lines, config);
        config.ReadyWithoutReview = true;
    } else {
        config.ReadyWithoutReview = GuessColumnsByContent(context, lines, config);
    }
    SettleDateOrder(context, lines, dateOrder, config);
}
