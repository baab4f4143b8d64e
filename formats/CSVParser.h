#pragma once

#include <memory>

#include <QChar>
#include <QString>
#include <QStringList>

#include "model/LoadContext.h"

// Delimited statements: the line-level tools that layout detection and row scanning rest on.

// Puts the module's state back to its start: the candidate separators are built again, in their first order, on
// next use. The program calls it once at start-up; tests may call it to start clean.
void initCSVParser();

// The shared candidate separators (",", tab, ";", "|" at first), one-character texts.
QStringList &Separators();
// The shared list after the current separator was moved (or, when new, inserted for good) to its front.
QStringList &SeparatorsWithCurrent(QChar current);
// The candidate that splits the first 20 lines into the most cells; the current separator wins ties. The splits
// apply the dot rule.
QChar GuessSeparator(TLoadContext &context, const QStringList &lines, QChar current);
QChar GuessSeparator(const QStringList &lines, QChar current);

// Unwraps a line quoted as a whole with its inner quotes doubled: """a"",""b""" -> "a","b".
QString DeQuote(const QString &line);
// True when the line holds an odd number of double quotes (a quoted field runs on to the next line).
bool TakeAnotherLine(const QString &line);
// Joins quoted fields that run over several lines (one space per line break) and unwraps whole-line quotes.
void NormalizeLines(QStringList &lines);
// NormalizeLines for lines handed one at a time as they are read; the repaired lines go to out.
class LineRepair
{
public:
    explicit LineRepair(QStringList &out);
    ~LineRepair();
    void add(QString &line); // takes the line's text
    void finish();
    bool joining() const { return bool(m_open); } // a quoted field runs on: the next line is joined to it

private:
    struct Open;
    QStringList &m_out;
    std::unique_ptr<Open> m_open; // a line whose quoted field runs on
};
// Deletes the blank lines at the top.
void TrimStrings(QStringList &lines);

// The most cells a line gives, as many as a worksheet has columns: the splits read no further.
inline constexpr qsizetype MaxLineCells = 16384;

// Splits one line into trimmed cells, then applies the dot rule: while dots separate date parts in the context, the
// first date cell written with "/" or "-" switches them off. Its readings prove no order: what a load's dates prove
// is weighed by its scan.
void ParseCSVLine(TLoadContext &context, const QString &line, QStringList &cells, QChar separator);
void ParseCSVLine(const QString &line, QStringList &cells, QChar separator);
// The split of ParseCSVLine without the dot rule.
void SplitCSVLine(const QString &line, QStringList &cells, QChar separator);
// The dot rule of ParseCSVLine on the cells split from line.
void ApplyDotRule(TLoadContext &context, const QString &line, const QStringList &cells);
// One letter per cell: emptyCode, "D" date, "N" whole number, "F" other number, "S" anything else. Proves nothing.
QString ParseTypes(const TLoadContext &context, const QStringList &cells, const QString &emptyCode);
QString ParseTypes(const QStringList &cells, const QString &emptyCode);

// Layout detection and row scanning complete the module.
#include "CSVParserLayout.h"
#include "CSVParserScan.h"
