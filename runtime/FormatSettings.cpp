/*
 * Keeps one process-wide TFormatSettings that starts with the struct's defaults and English month
 * and day names, and lets InitFormatSettings replace all of it from a QLocale. Qt's date and time
 * patterns are translated into the run-time letters on the way in. Every caller shares the one
 * object through FormatSettings(), so later changes are seen everywhere.
 */
#include "FormatSettings.h"

namespace {

TFormatSettings makeDefault()
{
    TFormatSettings s;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << us.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << us.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday as 1, the run-time Sunday as the first
        s.ShortDayNames << us.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << us.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings &settings()
{
    // Built on the first call, so code that reads the settings before InitFormatSettings still
    // gets twelve month names and seven day names rather than empty lists.
    static TFormatSettings s = makeDefault();
    return s;
}

// Works one character at a time. A quoted span becomes a double-quoted one, and an unclosed quote
// takes the rest of the pattern. Qt's time-zone letter t is dropped and trimmed() removes the
// space it leaves, so "h:mm:ss AP t" becomes "h:nn:ss AMPM".
QString convertTimePattern(const QString &qt)
{
    // Qt: h/H hours, m minutes, s seconds, AP/ap marker; run-time: h, n, s, AMPM.
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == u'\'') {
            const qsizetype end = qt.indexOf(u'\'', i + 1);
            const QString lit = qt.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += u'"' + lit + u'"';
            if (end < 0)
                break;
            i = end;
        } else if (c == u'm') {
            out += u'n';
        } else if (c == u'H') {
            out += u'h';
        } else if (c == u'A' || c == u'a') {
            out += QStringLiteral("AMPM");
            if (i + 1 < qt.size() && (qt[i + 1] == u'P' || qt[i + 1] == u'p'))
                ++i;
        } else if (c == u't') {
            continue;
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

} // namespace

TFormatSettings &FormatSettings()
{
    return settings();
}

QString runtimeDatePatternFromQt(const QString &qtPattern)
{
    QString out;
    // Measures each run of one letter first: a month run keeps its width ("MMMM" gives "mmmm"),
    // and a year run of any width becomes one four-digit field ("d/M/y" gives "d/m/yyyy").
    for (qsizetype i = 0; i < qtPattern.size();) {
        const QChar c = qtPattern[i];
        qsizetype run = 1;
        while (i + run < qtPattern.size() && qtPattern[i + run] == c)
            ++run;
        if (c == u'\'') {
            const qsizetype end = qtPattern.indexOf(u'\'', i + 1);
            out += u'"' + qtPattern.mid(i + 1, end < 0 ? -1 : end - i - 1) + u'"';
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        if (c == u'M')
            out += QString(run, u'm');
        else if (c == u'y')
            out += QStringLiteral("yyyy");
        else
            out += QString(run, c);
        i += run;
    }
    return out;
}

void InitFormatSettings(const QLocale &requested)
{
    const QLocale locale = requested.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                              : requested;
    TFormatSettings s;
    s.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    s.ThousandSeparator = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().at(0);
    // A comma decimal would clash with a comma list separator, so locales that write "1,5" get
    // ';'.
    s.ListSeparator = s.DecimalSeparator == u',' ? QChar(u';') : QChar(u',');

    const QString qtShort = locale.dateFormat(QLocale::ShortFormat);
    s.ShortDateFormat = runtimeDatePatternFromQt(qtShort);
    s.LongDateFormat = runtimeDatePatternFromQt(locale.dateFormat(QLocale::LongFormat));
    s.DateSeparator = u'/';
    // Takes the first character that is not a letter, quote or space, e.g. '.' from "dd.MM.yy". A
    // pattern without one keeps '/'.
    for (const QChar c : qtShort) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) {
            s.DateSeparator = c;
            break;
        }
    }
    s.ShortTimeFormat = convertTimePattern(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = convertTimePattern(locale.timeFormat(QLocale::LongFormat));
    s.TimeSeparator = u':';
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;
        s.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    // Replaces every field in one assignment. A DecimalSeparatorScope still open here writes its
    // saved separator back when it ends, over the locale's.
    settings() = s;
}

void InitFormatSettingsFromSystem()
{
    InitFormatSettings(QLocale::system());
}

// Scopes nest, because each one saves what is current when it opens. Destroying them in reverse
// order restores each earlier value in turn.
DecimalSeparatorScope::DecimalSeparatorScope(QChar separator)
    : m_old(FormatSettings().DecimalSeparator)
{
    FormatSettings().DecimalSeparator = separator;
}

DecimalSeparatorScope::~DecimalSeparatorScope()
{
    FormatSettings().DecimalSeparator = m_old;
}
