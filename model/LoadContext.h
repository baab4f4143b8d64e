#pragma once

#include <optional>
#include <vector>

#include <QHash>

#include <QString>
#include <QStringList>

#include "runtime/RtlDate.h"

// What reading a text as a date found. Reading changes nothing; proving an order is the caller's step
// (TDateHelper::Prove), so a reading can be made again, or left out, without changing what a file proves.
struct TDateReading
{
    bool ok = false;
    TDate date = 0;        // 13:00 of the day; midnight on or before 30 Dec 1899; 0 when not ok
    int order = -1;        // index of the order that read the text, -1 when not ok
    int provedOrder = -1;  // index of the order the text proves (an unambiguous day in a date cell), -1 for none
    bool wholeCell = true; // nothing but the date and perhaps a time of day ("2018-03-30T17:47:21 card" is not)
};

// What reading one statement decides as it goes and reads back: the day-month order tried first and the one its
// dates proved, whether "." still separates date parts, the year of dates written without one, the two-digit-year
// window and the clock's year, and whether the layout is taken as it stands ("Process as is"). Detection, scan and
// payee clean-up of one file share one context; the next file takes a new one, so only what the user chose (order,
// year) carries over, never what an earlier file proved.
class TLoadContext
{
public:
    // A context as the date module's defaults stand (preferred order, StatementYear, "Process as is"), with the
    // clock's year of now.
    static TLoadContext fromDefaults();

    QString preferredDateFormat; // tried first when a reading names no order
    QString confirmedDateFormat; // the order the last proving date proved
    int statementYear = 0;       // given to dates written without a year
    int currentYear = 0;         // the two-digit-year window
    int clockYear = 0;           // a proving date must be of a recent year; 0: the clock's at each reading
    bool noBodyDetection = false;
    // The rows of the last scan whose running balance steps by no amount of theirs (a row the reading missed, or a
    // balance that does not run), by their row number ("Row #"), for the load's message.
    std::vector<int> balanceBreaks;

    bool dotIsSeparator() const { return m_dotIsSeparator; }
    void setDotIsSeparator(bool value);
    // The locale's date separator, "/", "-", "." (only while dots separate) and "'", without repeats; built from the
    // locale on first use after each change of the dot switch.
    const QStringList &dateSeparators() const;
    // The separators are marks alone (no digit or letter): the readings may then take the short ways.
    bool plainDateSeparators() const
    {
        if (!m_separators)
            dateSeparators();
        return m_plainSeparators;
    }

    // Readings of texts that take every step of date recognition, by what they depend on besides the context:
    // statements repeat their payees and memos row after row. Kept only while the context's clock year is fixed.
    struct TextReadingKey
    {
        QString text;
        int firstOrder = 0;
        bool yearFirst = false;
        int year = 0;
        bool dots = true;
        bool operator==(const TextReadingKey &) const = default;
    };
    const TDateReading *knownReading(const TextReadingKey &key) const;
    void keepReading(const TextReadingKey &key, const TDateReading &reading) const;

    // Payee names the last stages of payee clean-up made of texts: those stages read nothing but the text, and
    // statements repeat it row after row ("REF 0412 ACME").
    const QString *knownPayee(QStringView text) const;
    void keepPayee(QStringView text, const QString &payee) const;

private:
    bool m_dotIsSeparator = true;
    mutable QHash<TextReadingKey, TDateReading> m_textReadings;
    struct PayeeSlot
    {
        QString text;
        QString payee;
    };
    mutable std::vector<PayeeSlot> m_payees; // one text per slot, by its hash: a look-up allocates nothing
    mutable std::optional<QStringList> m_separators;
    mutable bool m_plainSeparators = false;
};

size_t qHash(const TLoadContext::TextReadingKey &key, size_t seed = 0);

// The context of the date module's own front doors (TDateHelper's static functions without a context, and every
// caller that names none); TDateHelper::initialize() sets it up from the clock and the locale.
TLoadContext &DefaultLoadContext();
