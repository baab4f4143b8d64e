// Repairing raw lines and splitting one line into cells.
#include "CSVParser.h"

#include <algorithm>
#include <cmath>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/utils_cmd.h"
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
    return s.count(Quote);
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

    QString take() { return std::move(m_text); }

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

// Trims a field and strips the quote pairs around it: ""x"" -> x. Narrows a view, so a field of a million quotes
// is not copied once per pair.
QString finishField(QStringView field)
{
    QStringView f = rtl::trimView(field);
    while (f.size() >= 3 && f.front() == Quote && f.back() == Quote)
        f = f.sliced(1, f.size() - 2);
    return rtl::trim(f);
}

// A date written with "/" or "-" means dots are no date separators in this text: "1/2/2020" then "12.50".
void applyDotRule(const QString &cell)
{
    if (TDateHelper::IsDotConsideredAsSeparator() && TDateHelper::IsDateCell(cell)
        && (cell.contains(u'/') || cell.contains(u'-')))
        TDateHelper::ConsiderDotAsSeparator(false);
}

QString typeOf(const QString &cell, const QString &emptyCode, const QString &dateFormat)
{
    const QString t = rtl::trim(cell);
    if (t.isEmpty())
        return emptyCode;
    TDate date = 0;
    if (TDateHelper::ConvertDate(t, date, dateFormat, 0))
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

void NormalizeLines(QStringList &lines)
{
    // Written back in place behind the read position: deleting each joined line would shift the whole rest.
    qsizetype write = 0;
    qsizetype read = 0;
    const qsizetype n = lines.size();
    while (read < n) {
        JoinedLine current(lines[read++]);
        while (current.takesAnotherLine() && read < n)
            current.join(lines[read++]);
        lines[write++] = current.take();
    }
    lines.remove(write, n - write);
}

void TrimStrings(QStringList &lines)
{
    qsizetype blank = 0;
    while (blank < lines.size() && rtl::trim(lines[blank]).isEmpty())
        ++blank;
    lines.remove(0, blank);
}

void ParseCSVLine(const QString &line, QStringList &cells, QChar separator)
{
    cells.clear();
    const qsizetype length = line.size();
    QString s = rtl::trim(line);

    // "a,b,c" wrapped in one pair of quotes: one cell per item.
    if (s.size() >= 2 && s.front() == Quote && s.back() == Quote) {
        const QStringView inner = QStringView(s).mid(1, s.size() - 2);
        if (inner.contains(separator) && !inner.contains(Quote))
            s = inner.toString();
    }
    s = FixSpace(s);

    // Walks the length of the line as given; the trimmed text is shorter, and positions past it read as nothing.
    const auto at = [&s](qsizetype p) { return p >= 1 && p <= s.size() ? s[p - 1] : QChar(); };
    const auto exists = [&s](qsizetype p) { return p >= 1 && p <= s.size(); };

    bool inQuotes = false;
    QString field;
    const auto endField = [&] {
        const QString cell = finishField(field);
        cells.append(cell);
        applyDotRule(cell);
        field.clear();
    };

    for (qsizetype p = 1; p <= length; ++p) {
        const bool present = exists(p);
        QChar c = at(p);
        bool ended = false;
        if (present && c == Quote && !inQuotes) {
            inQuotes = true;
        } else if (present && c == Quote && p < length && exists(p + 1) && at(p + 1) == Quote) {
            field += Quote; // "He said ""hi"""
            ++p;
        } else if (present && c == Quote) {
            inQuotes = false;
        } else if (present && c == separator && !inQuotes) {
            endField();
            ended = true;
        } else if (present) {
            // the plain characters that follow go in at once: stop before a quote, a separator outside quotes,
            // the end of the text, or the last position (which ends the field)
            qsizetype last = p;
            const qsizetype stop = std::min(length, s.size());
            while (last + 1 < length && last + 1 <= stop) {
                const QChar next = s[last];
                if (next == Quote || (next == separator && !inQuotes))
                    break;
                ++last;
            }
            field += QStringView(s).mid(p - 1, last - p + 1);
            p = last;
            c = s[p - 1];
        }
        // A trailing separator has already ended its field: "a,b," gives a, b and one empty cell, not two.
        if (p == length && !ended)
            endField();
        if (present && c == separator && p == length)
            cells.append(QString());
    }
}

QString ParseTypes(const QStringList &cells, const QString &emptyCode)
{
    const QString dateFormat = TDateHelper::GetCurrentDateFormat();
    QString signature;
    for (const QString &cell : cells) {
        try {
            signature += typeOf(cell, emptyCode, dateFormat);
        } catch (...) {
            signature += u"S"_s; // the recognisers do not throw; running out of memory counts as text
        }
    }
    return signature;
}

void ConfirmDateOrders(const QStringList &cells)
{
    const QString dateFormat = TDateHelper::GetCurrentDateFormat();
    for (const QString &cell : cells) {
        try {
            const QString t = rtl::trim(cell);
            if (t.isEmpty())
                continue;
            TDate date = 0;
            TDateHelper::ConvertDate(t, date, dateFormat, 0); // the number test after it changes nothing
        } catch (...) {
            // as in ParseTypes: running out of memory only leaves this cell unconfirmed
        }
    }
}
