#include "CSVParserLayout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include <QSet>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The longest marker word: a text without a comma that is longer is no marker word.
qsizetype longestMarkerWord()
{
    static const qsizetype longest = [] {
        qsizetype n = 0;
        for (const QString &word : CSVLayoutKeywords::MarkerWords().split(u','))
            n = std::max(n, word.size());
        return n;
    }();
    return longest;
}

// Tails count as well: "EBIT" and "R" are marker words, since "DEBIT," and "CR," hold them.
bool isMarkerWord(const QString &v)
{
    // every text that the stored words hold right before one of their commas
    static const QSet<QString> tails = [] {
        const QString &words = CSVLayoutKeywords::MarkerWords();
        QSet<QString> set;
        for (qsizetype comma = 0; comma < words.size(); ++comma) {
            if (words[comma] != u',')
                continue;
            for (qsizetype from = 0; from <= comma; ++from)
                set.insert(words.mid(from, comma - from));
        }
        return set;
    }();
    // a text without a comma is a tail of one word
    if (v.size() > longestMarkerWord() && !v.contains(u','))
        return false;
    return v.size() < CSVLayoutKeywords::MarkerWords().size() && tails.contains(v);
}

// rtl::upperLocale, with Latin-1 texts (codes, numbers, references, most names) upper-cased in place, character by
// character as QString::toUpper maps them.
const std::array<char16_t, 256> &latin1Upper()
{
    static const auto upper = [] {
        std::array<char16_t, 256> table{}; // 0: the upper case is no single character ("\u00DF" gives "SS")
        for (int c = 0; c < 256; ++c) {
            const QString u = QString(QChar(char16_t(c))).toUpper();
            table[c] = u.size() == 1 ? u[0].unicode() : 0;
        }
        return table;
    }();
    return upper;
}

QString upperCell(QString text)
{
    const std::array<char16_t, 256> &upper = latin1Upper();
    const auto *in = reinterpret_cast<const char16_t *>(text.constData());
    bool changes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i];
        if (c > 0xFF || upper[c] == 0)
            return rtl::upperLocale(text);
        changes = changes || upper[c] != c;
    }
    if (!changes)
        return text;
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = upper[out[i]];
    return text;
}

// A cell as the content tests read it: trimmed (split cells are: no copy then), upper-cased, "d\u00e9bit" and
// "D\u00c9BIT" alike.
QString cellKey(const QString &text)
{
    const QStringView trimmed = rtl::trimView(text);
    return upperCell(trimmed.size() == text.size() ? text : trimmed.toString());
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

// Whether a text holds one of four characters, or (wide) one above Latin-1: eight characters at a time, the
// last block overlapping the one before (four at a time for shorter texts). Inlined: for a short cell the call
// would cost as much as the search.
[[gnu::always_inline]] inline bool holdsAny(QStringView text, bool wide, char16_t a, char16_t b, char16_t c, char16_t d)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i va = _mm_set1_epi16(short(a));
        const __m128i vb = _mm_set1_epi16(short(b));
        const __m128i vc = _mm_set1_epi16(short(c));
        const __m128i vd = _mm_set1_epi16(short(d));
        const __m128i high = _mm_set1_epi16(wide ? short(0xFF00) : short(0));
        const auto found = [&](__m128i v) __attribute__((always_inline))
        {
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)),
                                             _mm_or_si128(_mm_cmpeq_epi16(v, vc), _mm_cmpeq_epi16(v, vd)));
            const __m128i narrow = _mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128());
            return _mm_movemask_epi8(_mm_or_si128(hit, _mm_xor_si128(narrow, _mm_set1_epi16(-1)))) != 0;
        };
        const auto load = [p](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)); };
        if (n < 8) // both halves of one vector: the first four and the last four
            return found(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p + n - 4))));
        for (qsizetype i = 0; i + 8 <= n; i += 8)
            if (found(load(i)))
                return true;
        return n % 8 != 0 && found(load(n - 8));
    }
#endif
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        if (ch == a || ch == b || ch == c || ch == d || (wide && ch > 0xFF))
            return true;
    }
    return false;
}

// The date tests of the content scan, in the order the scan makes them: for each line the dot rule and order
// confirmations of TRowDateTests::row, then the tests of its cells. As there, only the last order confirmed
// counts and nothing reads it during the scan: tests made only for their confirmation wait, in one list with the
// line's, and settle() makes from the last one back only those no later confirmation overrides. A waiting test
// names its line and cell: the line is split again for the few tests settle() makes, and the split cells are not
// held (they are then written over in place by the next split).
class ScanDateTests
{
public:
    // cells are tested under dateFormat
    ScanDateTests(const QStringList &lines, QChar separator, const QString &dateFormat)
        : m_lines(lines)
        , m_separator(separator)
        , m_cellFormat(dateFormat)
        , m_lineFormat(TDateHelper::GetCurrentDateFormat())
        , m_cellsAsLine(sameText(m_cellFormat, m_lineFormat))
    {
    }
    ScanDateTests(const ScanDateTests &) = delete;
    ScanDateTests &operator=(const ScanDateTests &) = delete;

    ~ScanDateTests()
    {
        try {
            settle();
        } catch (...) {
            // out of memory while a failure leaves the scan: the failure is what the caller gets
        }
    }

    // as TRowDateTests::row, for the cells split from that line
    void row(qsizetype line, const QStringList &cells, qsizetype splitCount)
    {
        // Nothing a content scan calls sets the preferred order (SetPreferredDateFormat and
        // SetConfirmedAsPreferredDateFormat alone do): the order of its lines is read once.
        Q_ASSERT(sameText(m_lineFormat, TDateHelper::GetCurrentDateFormat()));
        if (!m_waiting.empty()
            && (m_dots != TDateHelper::IsDotConsideredAsSeparator() || !sameText(m_dateFormat, m_lineFormat)))
            settle();
        // the tests of the first 64 cells, gathered here and added as they would have been one by one
        quint64 first = 0;
        const auto wait = [&](qsizetype i) __attribute__((always_inline))
        {
            if (i < 64)
                first |= quint64(1) << i;
            else
                addFar(line, first, i);
        };
        // A cell that repeats the one before it is no test of its own. One that waits is left to wait all the
        // same: settled right after its twin, under the same state, it confirms what the twin confirms.
        if (!TDateHelper::IsDotConsideredAsSeparator()) {
            for (qsizetype i = 0; i < cells.size(); ++i)
                if (!cells[i].isEmpty())
                    wait(i);
            addCells(line, first);
            return;
        }
        const QString *lastTested = nullptr;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QString &cell = cells[i];
            if (cell.isEmpty())
                continue;
            const QString *before = std::exchange(lastTested, &cell);
            if (!holdsSlashOrDash(cell)) {
                wait(i);
                continue;
            }
            if (before && sameText(*before, cell))
                continue;
            bool date = false;
            if (!now([&cell, &date] { date = TDateHelper::IsDateCell(cell); }).isNull())
                first = 0; // overridden, as the waiting tests
            if (!date || i >= splitCount)
                continue;
            addCells(line, first);
            settle();
            // its first cells are tested again, under the same state: the last order they confirm is the same
            ApplyDotRuleAndConfirmDates(cells, splitCount);
            return;
        }
        addCells(line, first);
    }

    // The test of cellKey of a cell of the last line, whose answer nothing reads.
    [[gnu::always_inline]] void later(qsizetype line, qsizetype cell)
    {
        if (m_cellsAsLine && cell < 64 && !m_waiting.empty()) { // push's way for most: into the line's run
            Tests &last = m_waiting.back();
            const quint64 bit = quint64(1) << cell;
            if (last.line == line && last.base == 0 && last.keys < bit) {
                last.keys |= bit;
                return;
            }
        }
        laterElse(line, cell);
    }

    [[gnu::noinline]] void laterElse(qsizetype line, qsizetype cell)
    {
        if (m_cellsAsLine)
            add(line, cell, true);
        else
            wait(line, cell, m_cellFormat);
    }

    // A test whose answer is read, made now: an order it confirms overrides the waiting ones. Returns the order
    // it confirmed, a null text for none.
    template <typename Test>
    QString now(Test test)
    {
        const quint64 calls = TDateHelper::ConfirmedDateFormatCalls();
        test();
        if (TDateHelper::ConfirmedDateFormatCalls() == calls)
            return {};
        m_waiting.clear(); // overridden
        const QString order = TDateHelper::ConfirmedDateFormat();
        return order.isNull() ? u""_s : order;
    }

    // An order a remembered test confirmed, confirmed again now.
    void confirm(const QString &order)
    {
        TDateHelper::SetConfirmedDateFormat(order);
        m_waiting.clear();
    }

    void settle()
    {
        if (m_waiting.empty())
            return;
        // the list keeps its room for the next tests; the tests made here add none
        const struct Clear
        {
            std::vector<Tests> &waiting;
            ~Clear() { waiting.clear(); }
        } clear{m_waiting};
        // a run's tests were added cells first, then keys, each in column order: made here the other way round
        const auto made = [this](const Tests &run, quint64 bits, bool key) {
            for (; bits != 0; bits &= ~(quint64(1) << (63 - std::countl_zero(bits)))) {
                const quint64 calls = TDateHelper::ConfirmedDateFormatCalls();
                test(run.line, run.base + 63 - std::countl_zero(bits), key);
                if (TDateHelper::ConfirmedDateFormatCalls() != calls)
                    return true;
            }
            return false;
        };
        for (auto it = m_waiting.crbegin(); it != m_waiting.crend(); ++it)
            if (made(*it, it->keys, true) || made(*it, it->cells, false))
                return;
    }

private:
    // The waiting tests of one line, of its cells base to base + 63: one bit a cell, those of the cells made
    // before those of the keys (cellKey of the cell), each in column order.
    struct Tests
    {
        qsizetype line;
        qsizetype base;
        quint64 cells;
        quint64 keys;
    };

    static constexpr std::size_t kMaxWaiting = 16384; // a text without any confirmed order must not gather a file

    static bool holdsSlashOrDash(const QString &cell) { return holdsAny(cell, false, u'/', u'-', u'/', u'-'); }

    void test(qsizetype line, qsizetype at, bool key)
    {
        try {
            if (line != m_splitLine) {
                m_splitLine = -1;
                SplitCSVLine(m_lines[line], m_split, m_separator);
                m_splitLine = line;
            }
            const QString &cell = m_split[at];
            if (key) {
                TDate date = 0;
                TDateHelper::ConvertDate(cellKey(cell), date, m_dateFormat, 0);
                return;
            }
            ConfirmDateOrder(cell, m_dateFormat);
        } catch (...) {
            // running out of memory only leaves this cell unconfirmed
        }
    }

    // a test under the date order of the line
    void add(qsizetype line, qsizetype cell, bool key)
    {
        if (m_waiting.empty()) {
            m_dateFormat = m_lineFormat;
            m_dots = TDateHelper::IsDotConsideredAsSeparator();
        }
        push(line, cell, key);
    }

    // the test of a cell past the first 64, after those of the cells before it
    [[gnu::noinline]] void addFar(qsizetype line, quint64 &first, qsizetype cell)
    {
        addCells(line, first);
        add(line, cell, false);
    }

    // the tests of a line's first cells, as a bit each, before any other test of the line
    void addCells(qsizetype line, quint64 &cells)
    {
        if (cells == 0)
            return;
        if (m_waiting.empty()) {
            m_dateFormat = m_lineFormat;
            m_dots = TDateHelper::IsDotConsideredAsSeparator();
        }
        m_waiting.push_back({line, 0, std::exchange(cells, 0), 0});
        if (m_waiting.size() >= kMaxWaiting)
            settle();
    }

    // a test of a key under dateFormat
    void wait(qsizetype line, qsizetype cell, const QString &dateFormat)
    {
        if (!m_waiting.empty() && dateFormat != m_dateFormat)
            settle();
        if (m_waiting.empty()) {
            m_dateFormat = dateFormat;
            m_dots = TDateHelper::IsDotConsideredAsSeparator();
        }
        push(line, cell, true);
    }

    // Into the last run when it comes after all of its tests there; a cell's test after a key's takes a new run.
    void push(qsizetype line, qsizetype cell, bool key)
    {
        const qsizetype base = cell & ~qsizetype(63);
        const quint64 bit = quint64(1) << (cell & 63);
        if (!m_waiting.empty()) {
            Tests &last = m_waiting.back();
            if (last.line == line && last.base == base) {
                quint64 &bits = key ? last.keys : last.cells;
                if (bits < bit && (key || last.keys == 0)) {
                    bits |= bit;
                    return;
                }
            }
        }
        m_waiting.push_back({line, base, key ? 0 : bit, key ? bit : 0});
        if (m_waiting.size() >= kMaxWaiting)
            settle();
    }

    const QStringList &m_lines;
    const QChar m_separator;
    const QString m_cellFormat;
    const QString m_lineFormat; // the date order of the lines' own tests
    const bool m_cellsAsLine;
    QString m_dateFormat; // of the waiting tests
    bool m_dots = false;
    std::vector<Tests> m_waiting; // tests not made yet, oldest first
    qsizetype m_splitLine = -1;   // the line m_split holds
    QStringList m_split;
};

// What the tests of one scan make of a cell text; the same text gives the same answers for the whole call, as long
// as the dot rule stands (ParseCSVLine may switch dots off, and the date test reads it). The date test may also
// confirm an order: the order it confirmed is kept, and confirmed again for each repeat, as the call would.
struct CellFacts
{
    QString text;     // the cell as split
    QString v;        // trimmed, upper-cased
    int date = -1;    // unknown until asked: 0 or 1
    QString confirms; // the order the date test confirmed; empty: none
    bool star = false;
    bool currency = false;
    int marker = -1; // unknown until asked: 0 or 1
    int number = -1; // unknown until asked: 0 or 1
    QString cleaned;
    int eAmount = -1;
};

// The facts of the last cell texts, whatever their column: a statement's cells repeat (dates, codes, currencies),
// and a text seen again costs a look-up.
class CellMemo
{
public:
    static constexpr std::size_t kSlots = 4096;

    CellFacts *find(const QString &text, std::size_t hash)
    {
        Slot &slot = m_slots[hash % kSlots];
        if (slot.generation == m_generation && slot.hash == hash && slot.facts.text == text)
            return &slot.facts;
        return nullptr;
    }

    CellFacts &keep(CellFacts facts, std::size_t hash)
    {
        Slot &slot = m_slots[hash % kSlots];
        slot.generation = m_generation;
        slot.hash = hash;
        slot.facts = std::move(facts);
        return slot.facts;
    }

    void forget() { ++m_generation; }

private:
    struct Slot
    {
        quint64 generation = 0;
        std::size_t hash = 0;
        CellFacts facts;
    };
    quint64 m_generation = 1;
    std::vector<Slot> m_slots = std::vector<Slot>(kSlots);
};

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
    std::vector<char> isClaimed;    // containsName(claimed, header[c]), kept up to date with claimed
    std::vector<char> isTypeColumn; // header[c] == config.ColumnTypeField
    CellMemo memo;
    bool memoDots = true; // the dot rule the memo was made under
    ScanDateTests *dateTests = nullptr;
    qsizetype markerLength = longestMarkerWord();
    qsizetype line = 0; // of the cells being scanned

    void readNames()
    {
        for (const QString &name : header) {
            nameHasType.push_back(nameContains(name, u"\"TYPE\""_s));
            nameBarsText.push_back(nameContains(name, u"\"FLAG\", \"AMOUNT\", \"DATE\""_s));
        }
        isClaimed.assign(header.size(), 0);
        for (qsizetype c = 0; c < header.size(); ++c)
            isClaimed[c] = containsName(claimed, header[c]);
        isTypeColumn.assign(header.size(), 0);
        markTypeColumn();
        memoDots = TDateHelper::IsDotConsideredAsSeparator();
    }

    void markTypeColumn()
    {
        for (qsizetype c = 0; c < header.size(); ++c)
            isTypeColumn[c] = !config.ColumnTypeField.isEmpty() && header[c] == config.ColumnTypeField;
    }

    // The claimed list changed for this name: so did every column whose name equals it, ignoring case.
    void reclaim(const QString &name)
    {
        for (qsizetype c = 0; c < header.size(); ++c) {
            if (header[c].compare(name, Qt::CaseInsensitive) == 0)
                isClaimed[c] = containsName(claimed, header[c]);
        }
    }

    // Before each line: a line split since may have switched dots off, and dates read otherwise then.
    void checkDotRule()
    {
        const bool dots = TDateHelper::IsDotConsideredAsSeparator();
        if (dots == memoDots)
            return;
        memoDots = dots;
        memo.forget();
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
        reclaim(name);
        if (field == &TCSVConfig::ColumnTypeField)
            markTypeColumn();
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

    void markerCheck(qsizetype c, const QString &name, CellFacts &facts)
    {
        // A "Type" column that holds "POS" is no debit/credit marker; a "BAI Code" column keeps its role.
        if (!isClaimed[c] || !isTypeColumn[c] || isMarker(facts))
            return;
        const QString upperName = rtl::upperLocale(name);
        if (upperName.contains(u"BAI") || upperName.contains(u"CODE"))
            return;
        config.ColumnTypeField.clear();
        markTypeColumn();
        removeName(claimed, name);
        reclaim(name);
        markerRejected = true;
    }

    static CellFacts newFacts(const QString &text)
    {
        CellFacts facts;
        facts.text = text;
        facts.v = cellKey(text);
        facts.star = facts.v == u"*";
        facts.currency = isCurrencyCode(facts.v);
        return facts;
    }

    // The facts of a cell text, from the memo or made now.
    CellFacts &factsOf(const QString &text)
    {
        const std::size_t hash = qHash(QStringView(text));
        if (CellFacts *known = memo.find(text, hash))
            return *known;
        return memo.keep(newFacts(text), hash);
    }

    // Whether a cell, of a column without a role while the date role is taken, is tested only for the order its
    // date test may confirm, told from its text alone (cellKey of it is made only if needed: the cell is then
    // asked as a whole). Its key has the text's length where each character upper-cases to one ("\u00df" gives
    // "SS", and outside Latin-1 the length may change); keys of up to three characters may be codes or marks.
    [[gnu::always_inline]] bool onlyConfirms(qsizetype c, const QString &text) const
    {
        const qsizetype n = text.size();
        if (n <= 3 || n <= markerLength)
            return false;
        if (config.AmountField.isEmpty() && config.AmountInField.isEmpty() && config.AmountOutField.isEmpty()
            && (candidate1.isEmpty() || candidate2.isEmpty()) && !rowMoney)
            return false;
        if (config.MemoField.isEmpty() && config.NameField.isEmpty() && n > longestLength
            && (markerRejected || !nameHasType[c]) && !nameBarsText[c])
            return false;
        const auto *p = reinterpret_cast<const char16_t *>(text.constData());
        if (p[0] <= u' ' || p[n - 1] <= u' ') // maybe not trimmed
            return false;
        const Multi &multi = latin1Multi();
        if (!multi.fits) {
            const std::array<char16_t, 256> &upper = latin1Upper();
            for (qsizetype i = 0; i < n; ++i)
                if (p[i] > 0xFF || upper[p[i]] == 0 || p[i] == u',')
                    return false;
            return true;
        }
        return !holdsAny(text, true, multi.one[0], multi.one[1], u',', u',');
    }

    // The Latin-1 characters latin1Upper has no single upper case for ("\u00df", the null character), when
    // there are at most two.
    struct Multi
    {
        bool fits = true;
        std::array<char16_t, 2> one{u',', u','}; // a comma is refused anyway
    };
    static const Multi &latin1Multi()
    {
        static const Multi multi = [] {
            const std::array<char16_t, 256> &upper = latin1Upper();
            Multi found;
            std::size_t count = 0;
            for (int ch = 0; ch < 256; ++ch) {
                if (upper[ch] != 0)
                    continue;
                if (count == found.one.size())
                    return Multi{false, {}};
                found.one[count++] = char16_t(ch);
            }
            return found;
        }();
        return multi;
    }

    static bool isMarker(CellFacts &facts)
    {
        if (facts.marker < 0)
            facts.marker = isMarkerWord(facts.v) ? 1 : 0;
        return facts.marker == 1;
    }

    // The date test of a cell. Made or remembered, its effect on the confirmed order is the one the test itself
    // has: the order it confirms is confirmed again at every repeat.
    bool isDate(CellFacts &facts)
    {
        if (facts.date >= 0) {
            if (!facts.confirms.isEmpty())
                dateTests->confirm(facts.confirms);
            return facts.date == 1;
        }
        facts.confirms = dateTests->now([this, &facts] {
            TDate date = 0;
            facts.date = TDateHelper::ConvertDate(facts.v, date, dateFormat, 0) ? 1 : 0;
        });
        return facts.date == 1;
    }

    // The date test of a cell whose answer changes nothing: only the order it may confirm counts.
    void confirmOnly(qsizetype c, const CellFacts &facts)
    {
        if (facts.date < 0)
            dateTests->later(line, c);
        else if (!facts.confirms.isEmpty())
            dateTests->confirm(facts.confirms);
    }

    // Whether a cell that is no date could still change a role: when not, and the date role is taken, the
    // answer of its date test changes nothing. The conditions of the tests in cell(), each one's or wider.
    bool nonDateCounts(qsizetype c, CellFacts &facts)
    {
        if (config.AmountField.isEmpty() && config.AmountInField.isEmpty() && config.AmountOutField.isEmpty()
            && (candidate1.isEmpty() || candidate2.isEmpty()) && !rowMoney && isNumber(facts))
            return true;
        if ((facts.star && config.ClearedField.isEmpty()) || (facts.currency && config.CurrencyField.isEmpty()))
            return true;
        if (someMoneyKnown() && config.ColumnTypeField.isEmpty() && !markerRejected && isMarker(facts))
            return true;
        return config.MemoField.isEmpty() && config.NameField.isEmpty() && facts.v.size() > longestLength
               && (markerRejected || !nameHasType[c]) && !nameBarsText[c] && !isNumber(facts) && !isEAmount(facts);
    }

    // The number test is pure, so it runs only where its answer is needed, once per distinct text.
    static bool isNumber(CellFacts &facts)
    {
        if (facts.number < 0) {
            facts.cleaned = TAmountHelper::AmountCleanup(facts.v);
            double value = 0;
            facts.number = TAmountHelper::TryConvertAmount(facts.cleaned, value, true) ? 1 : 0;
        }
        return facts.number == 1;
    }

    static bool isEAmount(CellFacts &facts)
    {
        if (facts.eAmount < 0)
            facts.eAmount = TAmountHelper::isThisEAmount(facts.v) ? 1 : 0;
        return facts.eAmount == 1;
    }

    void cell(qsizetype c, const QString &text)
    {
        // a column with a role is not looked at, unless it is the marker column, which its cells may still undo
        if (isClaimed[c] && !isTypeColumn[c])
            return;
        if (text.isEmpty())
            return;
        if (!isClaimed[c] && !config.DateField.isEmpty()) {
            if (onlyConfirms(c, text)) {
                dateTests->later(line, c);
                return;
            }
            // Most cells are then tested only for the order their date test may confirm: no memo is needed,
            // and texts seen once (account numbers, references) are not kept.
            CellFacts fresh = newFacts(text);
            if (fresh.v.isEmpty())
                return;
            if (!nonDateCounts(c, fresh)) {
                confirmOnly(c, fresh);
                return;
            }
        }
        CellFacts &facts = factsOf(text);
        if (facts.v.isEmpty())
            return;
        const QString &name = header[c];
        markerCheck(c, name, facts);
        if (isClaimed[c])
            return;

        if (!config.DateField.isEmpty() && !nonDateCounts(c, facts)) {
            confirmOnly(c, facts);
            return;
        }

        if (isDate(facts)) {
            if (config.DateField.isEmpty())
                give(&TCSVConfig::DateField, name);
            return;
        }

        if (config.AmountField.isEmpty() && config.AmountInField.isEmpty() && config.AmountOutField.isEmpty()
            && (candidate1.isEmpty() || candidate2.isEmpty()) && !rowMoney && isNumber(facts)) {
            moneyTest(c, name, facts.v, facts.cleaned);
            return;
        }

        if (facts.star && config.ClearedField.isEmpty()) {
            give(&TCSVConfig::ClearedField, name);
        } else if (facts.currency && config.CurrencyField.isEmpty()) {
            give(&TCSVConfig::CurrencyField, name);
        } else if (someMoneyKnown() && config.ColumnTypeField.isEmpty() && !markerRejected && isMarker(facts)) {
            give(&TCSVConfig::ColumnTypeField, name); // "DR", "CR" beside an amount
        } else if (config.MemoField.isEmpty() && config.NameField.isEmpty() && facts.v.size() > longestLength
                   && (markerRejected || !nameHasType[c]) && !nameBarsText[c] && !isNumber(facts)
                   && !isEAmount(facts)) {
            // No date test here: the one above, under the same order, already said no.
            longestText = name;
            longestLength = facts.v.size();
        }
    }
};

qsizetype firstDataLine(const TCSVConfig &config)
{
    const qsizetype header = config.CHasHeader ? 1 : 0;
    return config.StartLine <= 1 ? header : config.StartLine + header - 1;
}

// Whether a line is an "OPENING BALANCE" line, most lines ruled out in one pass: in the matched text every item
// character is upper-cased and marks and spaces are dropped, so a Latin-1 line holding the keyword holds a "b"
// or "B" followed by an "a", an "A", a space or a mark (all of them below 'A', above 'z', '\\' or '`').
bool isOpeningBalance(const QString &line)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(line.constData());
    const qsizetype n = line.size();
    const auto pairAt = [](unsigned c, unsigned next) {
        return (c | 0x20) == u'b'
               && ((next | 0x20) == u'a' || next < u'A' || next > u'z' || next == u'\\' || next == u'`');
    };
    bool pair = false;
    unsigned seen = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 8) { // most lines hold no "b" at all
        __m128i bs = _mm_setzero_si128();
        __m128i all = _mm_setzero_si128();
        const auto block = [&](const char16_t *at) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            all = _mm_or_si128(all, c);
            bs = _mm_or_si128(bs, _mm_cmpeq_epi16(_mm_or_si128(c, _mm_set1_epi16(0x20)), _mm_set1_epi16(u'b')));
        };
        for (qsizetype k = 0; k + 8 <= n; k += 8)
            block(p + k);
        if (n % 8 != 0)
            block(p + n - 8);
        const __m128i narrow = _mm_cmpeq_epi16(_mm_and_si128(all, _mm_set1_epi16(short(0xFF00))), _mm_setzero_si128());
        if (_mm_movemask_epi8(bs) == 0 && _mm_movemask_epi8(narrow) == 0xFFFF)
            return false;
    }
    __m128i pairs = _mm_setzero_si128();
    __m128i wide = _mm_setzero_si128();
    const __m128i lower = _mm_set1_epi16(0x20);
    const __m128i letterA = _mm_set1_epi16(u'A');
    const __m128i span = _mm_set1_epi16(u'z' - u'A');
    for (; i + 9 <= n; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
        wide = _mm_or_si128(wide, c);
        const __m128i b = _mm_cmpeq_epi16(_mm_or_si128(c, lower), _mm_set1_epi16(u'b'));
        const __m128i a = _mm_cmpeq_epi16(_mm_or_si128(next, lower), _mm_set1_epi16(u'a'));
        // outside 'A'..'z': next - 'A' above the span, as unsigned
        const __m128i inside = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(next, letterA), span), _mm_setzero_si128());
        const __m128i mark = _mm_or_si128(_mm_cmpeq_epi16(next, _mm_set1_epi16(u'\\')),
                                          _mm_cmpeq_epi16(next, _mm_set1_epi16(u'`')));
        pairs = _mm_or_si128(pairs, _mm_and_si128(b, _mm_or_si128(_mm_or_si128(a, mark), _mm_andnot_si128(inside, b))));
    }
    pair = _mm_movemask_epi8(pairs) != 0;
    seen = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(wide, _mm_set1_epi16(short(0xFF00))), _mm_setzero_si128()))
                   == 0xFFFF
               ? 0
               : 0x100;
#endif
    for (; i + 1 < n; ++i) {
        seen |= p[i];
        pair = pair || pairAt(p[i], p[i + 1]);
    }
    if (i < n)
        seen |= p[i];
    if (!pair && seen <= 0xFF)
        return false;
    static const QString openingBalance = u"\"OPENING BALANCE\""_s;
    return TMatchHelper::Match(line, openingBalance, false, false);
}

bool readMoney(const QStringList &cells, qsizetype c, double &v)
{
    return c < cells.size() && !rtl::trim(cells[c]).isEmpty() && TAmountHelper::TryConvertAmount(cells[c], v, false);
}

// The unclaimed column whose values step the money column b from row to row (1000.00, then 945.88 beside -54.12),
// on every pair of neighbouring rows and at least two pairs, in either row order: b is then a running balance and
// that column the amount. -1 when there is none. One pass, keeping only the last row's values: a long file is not
// held twice.
qsizetype steppingColumn(const QStringList &lines, qsizetype first, const TCSVConfig &config, const QStringList &header,
                         const QStringList &claimed, qsizetype b)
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
    TRowDateTests dateTests; // the dot rule of each line, its confirmations settled at the end
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (isOpeningBalance(lines[i]))
            continue;
        SplitCSVLine(lines[i], cells, config.CFieldSeparator);
        dateTests.row(cells, cells.size(), lines[i], config.CFieldSeparator);
        double balance = 0;
        if (!readMoney(cells, b, balance))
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
    if (lines.isEmpty())
        return false;

    QStringList header;
    GetHeader(lines, header, config);
    const qsizetype first = firstDataLine(config);
    if (first >= lines.size() || header.isEmpty()) // a blank start line has no column to give a role
        return false;

    ContentScan scan{config, header, {}, {}, {}, {},  0, false, false, TDateHelper::GetCurrentDateFormat(),
                     {},     {},     {}, {}, {}, true};
    GetConfigStrings(config, scan.claimed);
    scan.readNames();

    QStringList cells;
    // The dot rule's tests of a line, and the cell tests whose answers nothing reads, wait: only the last
    // confirmation of the call is made (the state it leaves is the same).
    {
        ScanDateTests dateTests(lines, config.CFieldSeparator, scan.dateFormat);
        scan.dateTests = &dateTests;
        for (qsizetype i = first; i < lines.size(); ++i) {
            if (isOpeningBalance(lines[i])) // "01/31/2020,Opening Balance,,1000.00"
                continue;
            SplitCSVLine(lines[i], cells, config.CFieldSeparator);
            dateTests.row(i, cells, cells.size());
            scan.line = i;
            scan.checkDotRule();
            scan.rowMoney = false;
            const qsizetype filled = std::min(cells.size(), header.size()); // the cells past them are empty
            for (qsizetype c = 0; c < filled; ++c)
                scan.cell(c, std::as_const(cells)[c]); // no check for a copy to detach
            if (scan.claimed.size() >= header.size())
                return true;
        }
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
