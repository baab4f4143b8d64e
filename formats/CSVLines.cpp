// Repairing raw lines and splitting one line into cells.
#include "CSVParser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar Quote = u'"';

bool isCandidateSeparator(QChar c)
{
    return c == u',' || c == u'\t' || c == u';' || c == u'|';
}

// Longer than three characters, a quote first and three quotes last: """a"",""b""".
bool looksWrappedWhole(QStringView s)
{
    const qsizetype n = s.size();
    return n > 3 && s[0] == Quote && s[n - 1] == Quote && s[n - 2] == Quote && s[n - 3] == Quote;
}

// Where the quoted field that opens a line closes. "2020-01-02","Pay ""Bob""" closes before a separator and is an
// ordinary line; """a"",""b""" closes only at its end and is wrapped whole. The scan resumes where it stopped, so
// a line that keeps growing is read once.
class OpeningField
{
public:
    void scan(QStringView s)
    {
        const qsizetype n = s.size();
        while (!m_closed && m_pos < n) {
            if (s[m_pos] != Quote) {
                ++m_pos;
            } else if (m_pos + 1 >= n) {
                return; // a quote at the end: whether it is doubled depends on what follows
            } else if (s[m_pos + 1] == Quote) {
                m_pos += 2;
            } else {
                m_closed = true;
                m_beforeSeparator = isCandidateSeparator(s[m_pos + 1]);
            }
        }
    }
    bool closesBeforeSeparator() const { return m_closed && m_beforeSeparator; }

private:
    qsizetype m_pos = 1; // after the opening quote
    bool m_closed = false;
    bool m_beforeSeparator = false;
};

// Drops the outer quotes and undoubles the inner ones, left to right: a run of two quotes gives one, three or
// four give two.
QString unwrap(QStringView s)
{
    const QStringView inner = s.mid(1, s.size() - 2);
    QString r;
    r.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        r += inner[i];
        if (inner[i] == Quote && i + 1 < inner.size() && inner[i + 1] == Quote)
            ++i;
    }
    return r;
}

qsizetype quoteCount(QStringView s)
{
    return std::count(s.begin(), s.end(), Quote);
}

// The line being repaired, with what the joins need kept up to date, so that joining the rest of a file after an
// unclosed quote costs the length of what is joined, not the length of the whole line again and again.
class JoinedLine
{
public:
    explicit JoinedLine(QString text)
        : m_text(std::move(text))
    {
        dequote();
        m_quotes = quoteCount(m_text);
    }

    bool takesAnotherLine() const { return m_quotes % 2 == 1; }

    void join(const QString &next)
    {
        m_text += u' ';
        m_text += next;
        m_quotes += quoteCount(next);
        if (dequote())
            m_quotes = quoteCount(m_text);
    }

    QString take()
    {
        // grown a line at a time, the text keeps room for more: the window keeps the line as long as the statement
        if (m_text.capacity() - m_text.size() > m_text.size() / 4)
            m_text.squeeze();
        return std::move(m_text);
    }

private:
    bool dequote()
    {
        if (!looksWrappedWhole(m_text))
            return false;
        m_opening.scan(m_text);
        if (m_opening.closesBeforeSeparator())
            return false;
        m_text = unwrap(m_text);
        m_opening = OpeningField();
        return true;
    }

    QString m_text;
    qsizetype m_quotes = 0;
    OpeningField m_opening;
};

constexpr char16_t NoBreakSpace = 0x00A0;

// A character as the walk reads it: FixSpace makes no-break spaces plain spaces.
char16_t walked(char16_t c)
{
    return c == NoBreakSpace ? u' ' : c;
}

// rtl::trimView, inline: most cells have nothing to trim.
inline QStringView trimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.sliced(b, e - b);
}

// The first position at or after i that holds the separator, a quote or a no-break space; n when none does.
qsizetype nextMark(const char16_t *d, qsizetype i, qsizetype n, char16_t separator)
{
    return std::find_if(d + i, d + n,
                        [separator](char16_t c) { return c == separator || c == u'"' || c == NoBreakSpace; })
           - d;
}

// Two texts alike, inline: a kept cell is mostly short, and mostly differs from the next row's in length.
inline bool sameView(const QString &a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar *p = a.constData();
    const QChar *q = b.data();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// Splits the trimmed line s that came from a line of length L into cells. A field of plain characters is cut from
// s in one piece; only a field with quotes or no-break spaces is built up. The cells of the list are written over
// where they are its own, so that a row whose cells the caller did not keep costs no allocation.
class LineSplitter
{
public:
    LineSplitter(QStringView s, qsizetype L, QChar separator, QStringList &cells)
        : m_s(s)
        , m_d(s.utf16())
        , m_n(s.size())
        , m_length(L)
        , m_separator(separator.unicode())
        , m_cells(cells)
        , m_written(cells.data()) // the list is made its own once, not at every cell
    {
    }

    void run()
    {
        if (runPlain())
            return;
        qsizetype i = 0;
        bool endedAtSeparator = false;
        while (true) {
            const qsizetype start = i;
            i = nextMark(m_d, i, m_n, m_separator);
            bool builtUp = false;
            if (i < m_n && (m_d[i] == Quote || m_d[i] == NoBreakSpace)) { // also when either is the separator
                builtUp = true;
                m_field.resize(0);
                m_field.append(m_s.sliced(start, i - start));
                i = walkQuoted(i);
            }
            if (i >= m_n) { // the end of the text: the last field
                endField(start, i, builtUp);
                break;
            }
            endField(start, i, builtUp); // at a separator outside quotes
            ++i;
            if (m_count == MaxLineCells)
                break;
            if (i == m_n) {
                endedAtSeparator = true;
                // the walk goes on to the length of the line as given: past the trimmed text it ends one more,
                // empty field, and at the very end of the line the separator itself adds the empty cell
                putNull();
                break;
            }
        }
        // A separator inside an unclosed quote at the very end of the line also adds an empty cell.
        if (!endedAtSeparator && m_count < MaxLineCells && m_n == m_length && m_n > 0
            && walked(m_d[m_n - 1]) == m_separator)
            putNull();
        m_cells.resize(m_count);
    }

private:
    // The walk of run() for a text without no-break spaces whose fields are plain or quoted whole ("a, b" right
    // between two separators, no quote inside): its separators and quotes are found in one pass first, then the
    // fields are read between them. False, with nothing written, for any other text.
    bool runPlain()
    {
        if (m_separator == Quote.unicode() || m_separator == NoBreakSpace)
            return false;
        constexpr std::size_t kMaxMarks = 128;
        std::array<qsizetype, kMaxMarks> marks; // the places of the separators and quotes
        std::size_t count = 0;
        // A piece of the line is first told apart in a plain loop the compiler makes wide (1 for a mark), then its
        // marks are found by memchr: a character-by-character walk costs a quarter of the road's splitting.
        constexpr qsizetype kPiece = 256;
        std::array<unsigned char, kPiece> isMark;
        for (qsizetype from = 0; from < m_n; from += kPiece) {
            const qsizetype length = std::min(kPiece, m_n - from);
            unsigned noBreakSpace = 0;
            for (qsizetype j = 0; j < length; ++j) {
                const char16_t c = m_d[from + j];
                noBreakSpace |= unsigned(c == NoBreakSpace);
                isMark[j] = static_cast<unsigned char>(unsigned(c == m_separator) | unsigned(c == Quote.unicode()));
            }
            if (noBreakSpace != 0)
                return false;
            const unsigned char *const first = isMark.data();
            for (const void *p = first; (p = std::memchr(p, 1, first + length - static_cast<const unsigned char *>(p)));
                 p = static_cast<const unsigned char *>(p) + 1) {
                if (count == kMaxMarks)
                    return false;
                marks[count++] = from + (static_cast<const unsigned char *>(p) - first);
            }
        }
        struct Field
        {
            qsizetype start;
            qsizetype end;
            bool quoted; // [start, end) is the text between the quotes
        };
        std::array<Field, kMaxMarks + 1> fields;
        std::size_t fieldCount = 0;
        bool endedAtSeparator = false;
        qsizetype start = 0;
        std::size_t k = 0; // the first mark at or after start
        while (true) {
            if (start < m_n && m_d[start] == Quote.unicode()) {
                std::size_t close = k + 1; // separators between the quotes are text
                while (close < count && m_d[marks[close]] != Quote.unicode())
                    ++close;
                if (close == count)
                    return false; // not closed
                const qsizetype after = marks[close] + 1;
                fields[fieldCount++] = {start + 1, marks[close], true};
                if (after == m_n)
                    break;
                if (m_d[after] != m_separator)
                    return false; // more text after the closing quote, or a quote doubled
                k = close + 2;
                start = after + 1;
            } else {
                if (k == count) {
                    fields[fieldCount++] = {start, m_n, false};
                    break;
                }
                const qsizetype at = marks[k];
                if (m_d[at] == Quote.unicode())
                    return false; // a quote inside a field
                fields[fieldCount++] = {start, at, false};
                ++k;
                start = at + 1;
            }
            if (start == m_n) {
                endedAtSeparator = true;
                break;
            }
        }
        for (std::size_t f = 0; f < fieldCount; ++f) {
            const Field &field = fields[f];
            if (!field.quoted)
                endField(field.start, field.end, false);
            else if (field.end == field.start)
                putNull(); // as a built-up field that received no character
            else
                put(trimmed(m_s.sliced(field.start, field.end - field.start)));
        }
        if (endedAtSeparator)
            putNull(); // as run() ends a text at a separator
        m_cells.resize(m_count);
        return true;
    }

    // From a quote or a no-break space at i to the separator that ends the field outside quotes, or the end.
    qsizetype walkQuoted(qsizetype i)
    {
        while (i < m_n) {
            const char16_t c = walked(m_d[i]);
            if (c == Quote) {
                if (!m_inQuotes) {
                    m_inQuotes = true;
                } else if (i + 1 < m_n && m_d[i + 1] == Quote) {
                    m_field.append(Quote); // "He said ""hi"""
                    ++i;
                } else {
                    m_inQuotes = false;
                }
                ++i;
                continue;
            }
            if (c == m_separator && !m_inQuotes)
                return i;
            const qsizetype from = i;
            // only a separator, a quote or a no-break space can end the run
            while ((i = nextMark(m_d, i, m_n, m_separator)) < m_n) {
                const char16_t next = walked(m_d[i]);
                if (next == Quote || (next == m_separator && !m_inQuotes))
                    break;
                ++i;
            }
            const qsizetype at = m_field.size();
            m_field.append(m_s.sliced(from, i - from));
            for (QChar *p = m_field.data() + at, *e = m_field.data() + m_field.size(); p != e; ++p)
                if (p->unicode() == NoBreakSpace)
                    *p = u' ';
        }
        return i;
    }

    // As the walk ends a field: a field that received no character is a null text, as is the empty cell above.
    [[gnu::always_inline]] void endField(qsizetype start, qsizetype end, bool builtUp)
    {
        if (builtUp)
            endBuiltUp();
        else if (end == start)
            putNull();
        else
            put(trimmed(m_s.sliced(start, end - start)));
    }

    [[gnu::noinline]] void endBuiltUp()
    {
        if (m_field.isEmpty()) {
            putNull();
            return;
        }
        QStringView f = trimmed(m_field);
        while (f.size() >= 3 && f.front() == Quote && f.back() == Quote) // ""x"" -> x
            f = f.sliced(1, f.size() - 2);
        put(trimmed(f));
    }

    // An empty view here still points into a text: the cell is then empty, not null, as a trimmed text is.
    [[gnu::always_inline]] void put(QStringView v)
    {
        if (m_count < m_cells.size()) {
            QString &cell = m_written[m_count];
            if (cell.isDetached() && cell.capacity() - cell.data_ptr().freeSpaceAtBegin() >= v.size()) {
                // the size set in place: resize() is a call with tests this cell does not need
                QString::DataPointer &d = cell.data_ptr();
                std::copy(v.utf16(), v.utf16() + v.size(), d.data());
                d.data()[v.size()] = u'\0';
                d.size = v.size();
                ++m_count;
                return;
            }
            // a kept cell that already holds the text (a currency, a date like the row before's) stays shared
            if (!cell.isNull() && sameView(cell, v)) {
                ++m_count;
                return;
            }
        }
        putNew(v);
    }

    // A cell the list does not have yet, or one its caller kept: a text of its own.
    [[gnu::noinline]] void putNew(QStringView v)
    {
        if (m_count == m_cells.size())
            m_cells.append(v.toString());
        else
            m_written[m_count] = v.toString();
        ++m_count;
    }

    [[gnu::noinline]] void putNull()
    {
        if (m_count == m_cells.size())
            m_cells.append(QString());
        else
            m_written[m_count] = QString();
        ++m_count;
    }

    QStringView m_s;
    const char16_t *m_d;
    qsizetype m_n;
    qsizetype m_length;
    char16_t m_separator;
    QStringList &m_cells;
    QString *m_written;    // the cells the list had, written over in turn
    qsizetype m_count = 0; // cells written
    QString m_field;       // the field being built up
    bool m_inQuotes = false;
};

// A "/" or "-" between the parts of a date: one after the first character ("-75,55" holds only a sign). Cells are
// short: a walk that stops at the first mark beats a wide one, which suits the whole line.
bool holdsSlashOrDashWithin(QStringView text)
{
    return text.size() > 1 && std::any_of(text.begin() + 1, text.end(), [](QChar c) { return c == u'/' || c == u'-'; });
}

// The first date cell written with "/" or "-" switches dots off; what its reading proves is left out.
void switchDotsOff(TLoadContext &context, const QStringList &cells)
{
    for (const QString &cell : cells) {
        if (!holdsSlashOrDashWithin(cell))
            continue;
        const TDateReading reading = TDateHelper::ReadDate(context, cell, TDateHelper::GetCurrentDateFormat(context),
                                                           0);
        if (reading.ok && reading.wholeCell) {
            context.setDotIsSeparator(false);
            return;
        }
    }
}

QString typeOf(const TLoadContext &context, const QString &cell, const QString &emptyCode, const QString &dateFormat)
{
    const QString t = rtl::trim(cell);
    if (t.isEmpty())
        return emptyCode;
    if (TDateHelper::ReadDate(context, t, dateFormat, 0).ok)
        return u"D"_s;
    double value = 0;
    if (TAmountHelper::TryConvertAmount(t, value, true)) {
        const QChar decimal = FormatSettings().DecimalSeparator;
        const bool whole = std::isfinite(value) && std::floor(value) == value && !t.contains(u'.')
                           && (decimal == u'.' || !t.contains(decimal));
        return whole ? u"N"_s : u"F"_s;
    }
    return u"S"_s;
}

} // namespace

QString DeQuote(const QString &line)
{
    if (!looksWrappedWhole(line))
        return line;
    OpeningField opening;
    opening.scan(line);
    return opening.closesBeforeSeparator() ? line : unwrap(line);
}

bool TakeAnotherLine(const QString &line)
{
    return quoteCount(line) % 2 == 1;
}

struct LineRepair::Open
{
    JoinedLine line;
};

LineRepair::LineRepair(QStringList &out)
    : m_out(out)
{
}

LineRepair::~LineRepair() = default;

void LineRepair::add(QString &line)
{
    if (m_open) {
        m_open->line.join(line);
        if (!m_open->line.takesAnotherLine())
            finish();
        return;
    }
    // most lines need nothing: kept as they are
    if (!looksWrappedWhole(line) && quoteCount(line) % 2 == 0) {
        m_out.append(std::move(line));
        return;
    }
    JoinedLine joined(std::move(line));
    if (joined.takesAnotherLine())
        m_open.reset(new Open{std::move(joined)});
    else
        m_out.append(joined.take());
}

void LineRepair::finish()
{
    if (m_open)
        m_out.append(m_open->line.take());
    m_open.reset();
}

void NormalizeLines(QStringList &lines)
{
    QStringList read = std::move(lines);
    lines = QStringList();
    lines.reserve(read.size());
    LineRepair repair(lines);
    for (QString &line : read)
        repair.add(line);
    repair.finish();
}

void TrimStrings(QStringList &lines)
{
    // read through the list as it is: a list shared with its caller's is copied only when a line goes
    qsizetype blank = 0;
    while (blank < lines.size() && rtl::trimView(lines.at(blank)).isEmpty())
        ++blank;
    lines.remove(0, blank);
}

void SplitCSVLine(const QString &line, QStringList &cells, QChar separator)
{
    const QString kept = line; // the line may be one of the cells
    const qsizetype length = kept.size();
    if (length == 0) {
        cells.clear();
        return;
    }
    QStringView s = rtl::trimView(kept);
    // "a,b,c" wrapped in one pair of quotes: one cell per item.
    if (s.size() >= 2 && s.front() == Quote && s.back() == Quote) {
        const QStringView inner = s.sliced(1, s.size() - 2);
        if (inner.contains(separator) && !inner.contains(Quote))
            s = inner;
    }
    LineSplitter(s, length, separator, cells).run();
}

void ParseCSVLine(TLoadContext &context, const QString &line, QStringList &cells, QChar separator)
{
    SplitCSVLine(line, cells, separator);
    ApplyDotRule(context, line, cells);
}

void ApplyDotRule(TLoadContext &context, const QString &line, const QStringList &cells)
{
    // a date cell written with "/" or "-" means dots are no date separators in this text: "1/2/2020" then "12.50"
    if (context.dotIsSeparator() && rtl::holdsEither(line, u'/', u'-'))
        switchDotsOff(context, cells);
}

void ParseCSVLine(const QString &line, QStringList &cells, QChar separator)
{
    ParseCSVLine(DefaultLoadContext(), line, cells, separator);
}

QString ParseTypes(const TLoadContext &context, const QStringList &cells, const QString &emptyCode)
{
    const QString &dateFormat = TDateHelper::GetCurrentDateFormat(context);
    QString signature;
    for (const QString &cell : cells) {
        try {
            signature += typeOf(context, cell, emptyCode, dateFormat);
        } catch (...) {
            signature += u"S"_s; // the recognisers do not throw; running out of memory counts as text
        }
    }
    return signature;
}

QString ParseTypes(const QStringList &cells, const QString &emptyCode)
{
    return ParseTypes(DefaultLoadContext(), cells, emptyCode);
}
