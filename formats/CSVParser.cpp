/*
 * Holds one shared, lazily built list of candidate field separators and picks a statement's
 * separator from it. GuessSeparator moves the current separator to the list's front. It then
 * splits up to the first 20 lines by each candidate, after removing padding runs, and keeps the
 * candidate that gives the most cells in total. initCSVParser drops the list so the next
 * Separators call rebuilds it.
 */
#include "CSVParser.h"

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Built on first use; its order outlives every call, since each guess puts the locale's separator first.
std::optional<QStringList> &separatorList()
{
    static std::optional<QStringList> list;
    return list;
}

// Bank exports pad empty columns with this run, which would otherwise count as cells: "x; ; ; ; ,y".
const QString &paddingRun()
{
    static const QString run = u"; ; ; ; ,"_s;
    return run;
}

constexpr qsizetype GuessLineCount = 20;

} // namespace

void initCSVParser()
{
    separatorList().reset();
}

QStringList &Separators()
{
    auto &list = separatorList();
    if (!list)
        list = QStringList{u","_s, u"\t"_s, u";"_s, u"|"_s};
    return *list;
}

QStringList &SeparatorsWithCurrent(QChar current)
{
    QStringList &list = Separators();
    const QString text(current);
    const qsizetype at = list.indexOf(text);
    if (at > 0)
        list.move(at, 0);
    else if (at < 0)
        list.prepend(text);
    return list;
}

QChar GuessSeparator(const QStringList &lines, QChar current)
{
    return GuessSeparator(DefaultLoadContext(), lines, current);
}

QChar GuessSeparator(TLoadContext &context, const QStringList &lines, QChar current)
{
    // With no lines there is nothing to count, so the current separator stands.
    if (lines.isEmpty())
        return current;
    const QStringList candidates = SeparatorsWithCurrent(current);
    const qsizetype count = std::min(lines.size(), GuessLineCount);
    QChar choice = current;
    qsizetype best = -1;
    QStringList cells;
    for (const QString &candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QChar separator = candidate.front();
        qsizetype total = 0;
        for (qsizetype i = 0; i < count; ++i) {
            QString line = lines[i];
            line.remove(paddingRun(), Qt::CaseSensitive);
            ParseCSVLine(context, line, cells, separator);
            total += cells.size();
        }
        // Strict > keeps the earlier candidate on a tie, and the current separator is first:
        // totals of 60 for both "," and ";" with ";" current keep ";".
        if (total > best) {
            best = total;
            choice = separator;
        }
    }
    return choice;
}
