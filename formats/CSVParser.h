#pragma once

#include <memory>
#include <vector>

#include <QChar>
#include <QString>
#include <QStringList>

// Delimited statements: the line-level tools that layout detection and row scanning rest on.

// Puts the module's state back to its start: the candidate separators are built again, in their first order, on
// next use. The program calls it once at start-up; tests may call it to start clean.
void initCSVParser();

// The shared candidate separators (",", tab, ";", "|" at first), one-character texts.
QStringList &Separators();
// The shared list after the current separator was moved (or, when new, inserted for good) to its front.
QStringList &SeparatorsWithCurrent(QChar current);
// The candidate that splits the first 20 lines into the most cells; the current separator wins ties.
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

private:
    struct Open;
    QStringList &m_out;
    std::unique_ptr<Open> m_open; // a line whose quoted field runs on
};
// Deletes the blank lines at the top.
void TrimStrings(QStringList &lines);

// Splits one line into trimmed cells. Switches dots off as date separators when a cell is a date written
// with "/" or "-".
void ParseCSVLine(const QString &line, QStringList &cells, QChar separator);
// One letter per cell: emptyCode, "D" date, "N" whole number, "F" other number, "S" anything else.
QString ParseTypes(const QStringList &cells, const QString &emptyCode);
// The date tests of ParseTypes alone, for the day-month order they confirm: the same state after it.
void ConfirmDateOrders(const QStringList &cells);
// The date test of one cell under dateFormat, for the order it may confirm.
void ConfirmDateOrder(const QString &cell, const QString &dateFormat);
// Two texts alike, inline: cells compared row by row are short, differ in length, or share one text.
inline bool sameText(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar *p = a.constData();
    const QChar *q = b.constData();
    if (p == q)
        return true;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// ParseCSVLine without the dot rule, for a caller that applies it with ApplyDotRuleAndConfirmDates.
void SplitCSVLine(const QString &line, QStringList &cells, QChar separator);
// For cells from SplitCSVLine (its first splitCount cells; any after them empty): the dot rule of ParseCSVLine, then
// ConfirmDateOrders, leaving the same state, mostly with one date test a cell instead of two.
void ApplyDotRuleAndConfirmDates(const QStringList &cells, qsizetype splitCount);

// The date tests of a row scan: for each row, the dot rule of ParseCSVLine and then ConfirmDateOrders. Only the
// last order a test confirms counts, and nothing reads it while the rows are scanned: so the confirmations wait,
// and settle() makes, from the last one back, only those that no later confirmation overrides. The state is the
// same as with every test made in turn once settle() has run (the destructor settles too). Date tests others
// make between the rows go inside a Live scope, so that their confirmations override the waiting ones.
class TRowDateTests
{
public:
    TRowDateTests() = default;
    TRowDateTests(const TRowDateTests &) = delete;
    TRowDateTests &operator=(const TRowDateTests &) = delete;
    ~TRowDateTests();

    // cells as for ApplyDotRuleAndConfirmDates, split by SplitCSVLine from line: the cells that wait are split
    // from it again when they are tested, so line stays in place and unchanged until the tests settle
    void row(const QStringList &cells, qsizetype splitCount, const QString &line, QChar separator);
    void settle();

    class Live
    {
    public:
        explicit Live(TRowDateTests &tests);
        Live(const Live &) = delete;
        Live &operator=(const Live &) = delete;
        ~Live();

    private:
        TRowDateTests &m_tests;
        quint64 m_calls; // of SetConfirmedDateFormat when the scope began
    };

private:
    void dropWaiting();

    struct Waiting
    {
        const QString *line; // the caller's, not copied
        qsizetype from;      // the first cell that may wait
        QChar separator;
    };
    QString m_dateFormat;
    bool m_dots = false;
    std::vector<Waiting> m_waiting; // rows whose cells' confirmations have not been made, oldest first
    quint64 m_drops = 0;            // times the waiting tests were overridden
};

// Layout detection and row scanning complete the module.
#include "CSVParserLayout.h"
#include "CSVParserScan.h"
