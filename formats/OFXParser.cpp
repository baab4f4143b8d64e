#include "OFXParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <type_traits>

#include <QHash>

#include "model/ParsedTransaction.h"
#include "model/utils_cmd.h"
#include "runtime/Clock.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

const QString TOFXParser::CREDITCARD = u"CREDITCARD"_s;
const QString TOFXParser::INVESTMENT = u"INVESTMENT"_s;

namespace {

// The line and its LF at the end of the text, copied in place: a save writes millions of lines.
void appendLine(QString &text, QStringView tag, QStringView value)
{
    const qsizetype at = text.size();
    const qsizetype n = tag.size() + value.size() + 1;
    if (text.capacity() - at < n)
        text.reserve(std::max(2 * text.capacity(), at + n));
    text.resize(at + n);
    QChar *p = text.data() + at;
    if (!tag.isEmpty())
        std::memcpy(p, tag.data(), tag.size() * sizeof(QChar));
    p += tag.size();
    if (!value.isEmpty())
        std::memcpy(p, value.data(), value.size() * sizeof(QChar));
    p[value.size()] = u'\n';
}

} // namespace

void TOFXLines::add(QStringView line)
{
    if (m_list)
        m_list->append(line.toString());
    else
        appendLine(*m_text, line, QStringView());
}

void TOFXLines::add(QStringView tag, QStringView value)
{
    if (m_list) {
        QString line;
        line.reserve(tag.size() + value.size());
        line.append(tag);
        line.append(value);
        m_list->append(line);
        return;
    }
    appendLine(*m_text, tag, value);
}


namespace {

// The OFX targets in the order of the target list; the value is the position in that list.
enum class Target {
    Regular,
    QBOnline,
    YNAB,
    IBank,
    Ariett,
    MSMoney99,
    GoDaddyOutright,
    PeachTree,
    Dominio,
    Xero,
    SimplyAccounting,
    Count
};
constexpr int TargetCount = static_cast<int>(Target::Count);
static_assert(TargetCount == TOFXWriterOptions::TargetCount);

const QStringList &targetTexts()
{
    static const QStringList texts = {
        u"Regular OFX"_s,
        u"QB Online"_s,
        u"YNAB"_s,
        u"iBank"_s,
        u"Ariett"_s,
        u"MS Money 99"_s,
        u"GoDaddy Outright"_s,
        u"PeachTree"_s,
        u"Dom\u00EDnio Cont\u00E1bil"_s,
        u"Xero"_s,
        u"Simply Accounting"_s,
    };
    return texts;
}

const QStringList &quickenTargetTexts()
{
    static const QStringList texts = {
        u"Quicken 2018"_s, u"Quicken 2017"_s, u"Quicken 2016"_s, u"Quicken 2015"_s, u"YNAB"_s, u"As regular QFX"_s,
    };
    return texts;
}
constexpr int QuickenTargetCount = TOFXWriterOptions::QuickenTargetCount;
constexpr int QuickenYnab = 4;

const QString DefaultAccountId = u"10000001"_s;
const QString DefaultBankId = u"122000661"_s;

// The class state behind TOFXParser's setters.
TOFXWriterOptions &defaultOptions()
{
    static TOFXWriterOptions options;
    return options;
}

// The document that TOFXParser's writing names write to, over the class state; a new one at every header.
std::optional<TOFXWriter> &classDocument()
{
    static std::optional<TOFXWriter> writer;
    return writer;
}

TOFXWriter &classWriter()
{
    std::optional<TOFXWriter> &writer = classDocument();
    if (!writer)
        writer.emplace(defaultOptions());
    return *writer;
}

int &rowCounter()
{
    static int counter = 0;
    return counter;
}

bool isTarget(const TOFXWriterOptions &o, Target t)
{
    return o.OFXVersion == o.TargetIndex[static_cast<int>(t)];
}

bool isYnabName(const TOFXWriterOptions &o)
{
    return isTarget(o, Target::YNAB) || o.QFXVersion == o.QuickenTargetIndex[QuickenYnab];
}

// Type code 0 stands for the default account type.
int effectiveType(const TOFXWriterOptions &o, int code)
{
    if (code == 0)
        return TParsedAccount::GetAccountType(o.DefaultAccountType);
    return code;
}

struct AccountTags
{
    QString messageSet;
    QString response;
    QString statement;
    QString accountBlock;
    QString transactionList;
};

// By an effective type code.
AccountTags tagsFor(int code)
{
    switch (code) {
    case 2:
        return {u"CREDITCARDMSGSRSV1"_s, u"CCSTMTTRNRS"_s, u"CCSTMTRS"_s, u"CCACCTFROM"_s, u"BANKTRANLIST"_s};
    case 4:
        return {u"INVSTMTMSGSRSV1"_s, u"INVSTMTTRNRS"_s, u"INVSTMTRS"_s, u"INVACCTFROM"_s, u"INVTRANLIST"_s};
    default:
        return {u"BANKMSGSRSV1"_s, u"STMTTRNRS"_s, u"STMTRS"_s, u"BANKACCTFROM"_s, u"BANKTRANLIST"_s};
    }
}

QString startTag(const QString &name)
{
    return u'<' + name + u'>';
}

QString endTag(const QString &name)
{
    return u"</"_s + name + u'>';
}

QString removeAngleBrackets(QString s)
{
    s.remove(u'>');
    s.remove(u'<');
    return s;
}

// Leaf values that are IDs or option texts are written as they are, so every "&" becomes an entity here:
// a bare "&" in "AB&C" makes readers cut the value at "AB".
QString escapeAmpersands(const QString &s)
{
    QString out = s;
    out.replace(u"&"_s, u"&amp;"_s);
    return out;
}

// The first count UTF-16 units, without a lone half of a surrogate pair at the cut (an emoji at position 32).
QString cutText(const QString &s, qsizetype count)
{
    QString out = rtl::copy(s, 1, count);
    if (!out.isEmpty() && out.size() < s.size() && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

// Whether s holds one of the characters (c 0: only a or b).
// Every character is looked at, without a branch per character, so the compiler takes several at a time: the
// texts asked are short, and mostly hold none of the marks.
Q_ALWAYS_INLINE bool hasAny(QStringView s, char16_t a, char16_t b, char16_t c = 0)
{
    const char16_t third = c ? c : a;
    const char16_t *p = s.utf16();
    unsigned found = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        found |= unsigned(p[i] == a) | unsigned(p[i] == b) | unsigned(p[i] == third);
    return found != 0;
}

QString stripMarkup(const QString &s)
{
    if (!hasAny(s, u'<', u'>'))
        return s;
    return removeAngleBrackets(rtl::replace(s, u"<br>"_s, QString(), rtl::ReplaceAll | rtl::IgnoreCase));
}

// A date the run-time can format: years 1 to 9999.
bool isFormattableDate(TDate d)
{
    return std::isfinite(d) && d >= -693593.0 && d < 2958466.0;
}

// Whole hours of the local zone's offset now: +5:30 gives 5, -3:30 gives -3, +14 is written as 12.
int liveZoneHours()
{
    const int hours = Clock::utcOffsetSeconds() / 3600;
    return hours > 12 ? 12 : hours;
}

// A case-insensitive comparison with a lower-case ASCII text; a text beyond ASCII is left to Qt's case folding
// (the Kelvin sign folds to "k").
bool sameLetters(const QString &text, QStringView lowerAscii)
{
    if (text.size() != lowerAscii.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return text.compare(lowerAscii, Qt::CaseInsensitive) == 0;
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != lowerAscii.at(i).unicode())
            return false;
    }
    return true;
}

enum class DateForm { Date, DateTime, DateTimeDotZero, DateTimeMillis };

// As QString::number, padded with zeros in front (of the sign too) to the width.
char16_t *putDigits(char16_t *out, int value, int width)
{
    char16_t digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    for (int i = n + (value < 0 ? 1 : 0); i < width; ++i)
        *out++ = u'0';
    if (value < 0)
        *out++ = u'-';
    while (n)
        *out++ = digits[--n];
    return out;
}

// The fixed patterns of the writer without the run-time formatter, which builds a local date-time (and so asks
// for the zone) on every call. The day and the rounding to milliseconds are the run-time's. At most 24 units;
// none where the run-time cannot name the day.
int fixedFormText(DateForm form, TDate d, char16_t *out)
{
    QDate day = rtl::toQDate(d);
    if (!day.isValid())
        return 0;
    qint64 ms = std::llround(rtl::timeOf(d) * 86400000.0);
    if (ms >= 86400000) { // 23:59:59.9996 rounds into the next day
        ms = 0;
        day = day.addDays(1);
    }
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    char16_t *p = putDigits(out, year, 4);
    p = putDigits(p, month, 2);
    p = putDigits(p, dayOfMonth, 2);
    if (form != DateForm::Date) {
        const int msOfDay = static_cast<int>(ms);
        p = putDigits(p, msOfDay / 3600000, 2);
        p = putDigits(p, msOfDay / 60000 % 60, 2);
        p = putDigits(p, msOfDay / 1000 % 60, 2);
        if (form == DateForm::DateTimeDotZero) {
            for (const char16_t c : u".000")
                if (c)
                    *p++ = c;
        } else if (form == DateForm::DateTimeMillis) {
            p = putDigits(p, msOfDay % 1000, 3);
        }
    }
    return static_cast<int>(p - out);
}

bool formatFixedPattern(const QString &pattern, TDate d, QString &out)
{
    DateForm form;
    if (sameLetters(pattern, u"yyyymmdd"))
        form = DateForm::Date;
    else if (sameLetters(pattern, u"yyyymmddhhnnss"))
        form = DateForm::DateTime;
    else if (sameLetters(pattern, u"yyyymmddhhnnss\".000\""))
        form = DateForm::DateTimeDotZero;
    else if (sameLetters(pattern, u"yyyymmddhhnnsszzz"))
        form = DateForm::DateTimeMillis;
    else
        return false;
    char16_t text[32];
    const int length = fixedFormText(form, d, text);
    if (!length)
        return false;
    out = QString(reinterpret_cast<const QChar *>(text), length);
    return true;
}

QString formatDate(const QString &pattern, TDate d)
{
    QString out;
    if (formatFixedPattern(pattern, d, out))
        return out;
    return rtl::formatDateTime(pattern, d);
}

// The account number for ACCTID: the first source that keeps something once its dashes are gone
// ("--" or " - " is no number).
QString accountIdFor(const TOFXWriterOptions &o, const TParsedAccount &A)
{
    const QString sources[] = {A.TargetAccountID(), A.AccountID(), o.DefaultAccountID, DefaultAccountId};
    for (const QString &source : sources) {
        QString id = rtl::trim(source);
        id.remove(u'-');
        if (!rtl::trim(id).isEmpty())
            return id;
    }
    return DefaultAccountId;
}

// The value a TransactionItemToOFX leaf is written with: trimmed, without angle brackets, trimmed again. A view of
// the value itself where nothing changes.
QStringView itemValue(QStringView value, QString &buffer)
{
    const QStringView trimmed = rtl::trimView(value);
    if (!hasAny(trimmed, u'<', u'>'))
        return trimmed;
    buffer = rtl::trim(removeAngleBrackets(trimmed.toString()));
    return buffer;
}

// The value an ID leaf is written with: also with every "&" as entity.
QStringView idValue(QStringView value, QString &buffer)
{
    const QStringView trimmed = rtl::trimView(value);
    if (!hasAny(trimmed, u'<', u'>', u'&'))
        return trimmed;
    buffer = rtl::trim(escapeAmpersands(removeAngleBrackets(trimmed.toString())));
    return buffer;
}

QStringView cutTrimmedSlow(QStringView s, qsizetype count)
{
    QStringView v = rtl::trimView(s);
    if (count <= 0)
        return {};
    if (v.size() > count) {
        v = v.first(count);
        if (v.back().isHighSurrogate())
            v.chop(1);
    }
    return rtl::trimView(v);
}

// trim(cutText(trim(s), count)) as a view of s.
Q_ALWAYS_INLINE QStringView cutTrimmed(QStringView s, qsizetype count)
{
    if (s.size() <= count && !s.isEmpty() && s.front().unicode() > 0x20 && s.back().unicode() > 0x20)
        return s; // most names and memos: nothing to trim or cut
    return cutTrimmedSlow(s, count);
}

// TRNAMT: the run-time's "0.00;-0.00", without its general formatter for plain amounts of cents.
struct AmountText
{
    // general holds the text the run-time's formatter makes where the plain form does not serve
    AmountText(double amount, QString &general)
        : general(general)
    {
        const QChar separator = FormatSettings().DecimalSeparator;
        plain = rtl::formatHundredths(amount, separator, buffer, size);
        if (plain)
            final = separator.unicode() > 0x20 && separator != u'<' && separator != u'>';
        else
            general = rtl::formatFloat(u"0.00;-0.00"_s, amount);
    }
    QStringView view() const { return plain ? QStringView(buffer, size) : QStringView(general); }

    QChar buffer[rtl::HundredthsTextSize];
    qsizetype size = 0;
    const QString &general;
    bool plain = false;
    bool final = false; // digits, sign and separator: nothing to trim or remove
};

// A short text copied in place without a call: blocks of eight units, the last one overlapping the one before,
// never past the end.
Q_ALWAYS_INLINE QChar *putText(QChar *to, QStringView s)
{
    const size_t bytes = size_t(s.size()) * sizeof(QChar);
    const char *from = reinterpret_cast<const char *>(s.data());
    char *out = reinterpret_cast<char *>(to);
    if (bytes >= 16) {
        size_t k = 0;
        for (; k + 16 <= bytes; k += 16)
            std::memcpy(out + k, from + k, 16);
        if (k < bytes)
            std::memcpy(out + bytes - 16, from + bytes - 16, 16);
    } else if (bytes >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + bytes - 8, from + bytes - 8, 8);
    } else if (bytes >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + bytes - 4, from + bytes - 4, 4);
    } else if (bytes) {
        std::memcpy(out, from, 2);
    }
    return to + s.size();
}

// A text known when compiling, without its closing zero.
template <std::size_t N>
Q_ALWAYS_INLINE QChar *putFixed(QChar *to, const char16_t (&s)[N])
{
    std::memcpy(static_cast<void *>(to), s, (N - 1) * sizeof(QChar));
    return to + (N - 1);
}

// The record's lines; for a text, written in one piece. leaves(leaf) calls leaf(tag, value) for every leaf in order,
// twice for a text: inlined, the tags are copied as the constants they are.
template <typename Leaves>
Q_ALWAYS_INLINE void addRecord(const TOFXWriter &writer, TOFXLines lines, const Leaves &leaves)
{
    const bool close = writer.options().CloseAllTags;
    QString *text = lines.text();
    if (!text) {
        lines.add(u"<STMTTRN>");
        leaves([&](const auto &tag, QStringView value) {
            if (!value.isEmpty())
                writer.AddOFXTag(lines, QStringView(tag).toString(), value.toString(), false);
        });
        lines.add(u"</STMTTRN>");
        return;
    }
    static constexpr char16_t start[] = u"<STMTTRN>\n";
    static constexpr char16_t end[] = u"</STMTTRN>\n";
    qsizetype size = std::size(start) - 1 + std::size(end) - 1;
    leaves([&](const auto &tag, QStringView value) __attribute__((always_inline)) {
        constexpr qsizetype tagSize = std::extent_v<std::remove_cvref_t<decltype(tag)>> - 1;
        if (!value.isEmpty())
            size += tagSize + value.size() + 1 + (close ? tagSize + 1 : 0);
    });
    const qsizetype at = text->size();
    if (text->capacity() - at < size)
        text->reserve(std::max(2 * text->capacity(), at + size));
    text->resize(at + size);
    QChar *p = putFixed(text->data() + at, start);
    leaves([&](const auto &tag, QStringView value) __attribute__((always_inline)) {
        if (value.isEmpty())
            return;
        p = putFixed(p, tag);
        p = putText(p, value);
        if (close) {
            p = putFixed(p, u"</");
            constexpr std::size_t nameSize = std::extent_v<std::remove_cvref_t<decltype(tag)>> - 2;
            std::memcpy(static_cast<void *>(p), tag + 1, nameSize * sizeof(QChar));
            p += nameSize;
        }
        *p++ = u'\n';
    });
    putFixed(p, end);
}

} // namespace

// ---- The writer of one document ----

// What a record is written from: a transaction's own fields, or for a split part what it takes from its parent.
struct TOFXWriter::Record
{
    double amount = 0;
    TDate date = 0;
    const QString &payee;
    const QString &memo;
    const QString &checkNumber;
    quint8 accountType = 0;
    const QString &reference;
    const QString &reference2;
    int row = 0;
};

// The state of the document being written, and the texts its records are made in where they cannot be views of the
// transaction's own: kept from record to record, so that most records free none.
struct TOFXWriter::Document
{
    bool open = false; // from the header to the footer
    TDate now = 0;
    int zoneHours = 0;
    QString zoneSuffix; // "[-5]"
    QString idStart;    // "R" and the moment, as every generated ID of the document begins
    QString idText;     // idStart and the number idNumber, the last generated ID
    qint64 idNumber = -1;
    // Deterministic IDs handed out in the document, with how often each was met.
    QHash<QString, int> deterministicIds;

    // The DTPOSTED text of the last day written; statements hold runs of the same day.
    int dayForm = -1;
    quint64 dayKey = 0;
    QString dayText;

    QString date;
    QString amount;
    QString amountItem;
    QString name;
    QString memo;
    QString fitid;
    QString check;
    QString reference2;

    QStringView generatedId(int number);
};

namespace {

// The number after the last one in text's digits from position start, in place; false where it needs one more digit.
bool countUp(QString &text, qsizetype start)
{
    QChar *p = text.data();
    for (qsizetype i = text.size() - 1; i >= start; --i) {
        if (p[i] != u'9') {
            p[i] = QChar(char16_t(p[i].unicode() + 1));
            return true;
        }
        p[i] = u'0';
    }
    return false;
}

} // namespace

// "R", the moment and the number. The counter gives the next number record after record, so within a document the
// last ID counts up in place.
QStringView TOFXWriter::Document::generatedId(int number)
{
    if (open && number > 0 && idNumber >= 0 && number == idNumber + 1 && countUp(idText, idStart.size())) {
        idNumber = number;
        return idText;
    }
    QString ownStart;
    if (!open)
        ownStart = u'R' + formatDate(u"YYYYMMDDHHNNSSZZZ"_s, rtl::now());
    else if (idStart.isEmpty())
        idStart = u'R' + formatDate(u"YYYYMMDDHHNNSSZZZ"_s, now);
    const QString &start = open ? idStart : ownStart;
    QString &id = open ? idText : fitid;
    char16_t digits[12];
    const qsizetype n = putDigits(digits, number, 0) - digits;
    id.resize(start.size() + n);
    QChar *p = id.data();
    std::memcpy(static_cast<void *>(p), start.constData(), start.size() * sizeof(QChar));
    std::memcpy(static_cast<void *>(p + start.size()), digits, std::size_t(n) * sizeof(char16_t));
    if (open)
        idNumber = number;
    return id;
}

TOFXWriter::TOFXWriter(const TOFXWriterOptions &options)
    : m_options(options)
    , m_document(std::make_unique<Document>())
{
}

TOFXWriter::~TOFXWriter() = default;

QString TOFXWriter::OFXDateToStr(TDate d, const QString &ADateFormat) const
{
    const QString defaultPattern = u"yyyyMMDDHHNNSS\".000\""_s;
    QString pattern = ADateFormat.isEmpty() ? defaultPattern : ADateFormat;
    const bool peachTree = isTarget(m_options, Target::PeachTree);
    const bool msMoney = isTarget(m_options, Target::MSMoney99);
    if (peachTree)
        pattern = u"yyyyMMDD"_s;
    else if (msMoney || isTarget(m_options, Target::Dominio))
        pattern = u"YYYYMMDDHHNNSS"_s;

    const Document &doc = *m_document;
    const TDate now = doc.open ? doc.now : rtl::now();
    QString suffix;
    if (!peachTree && !msMoney) {
        if (d == 0)
            d = now;
        suffix = u'[' + QString::number(doc.open ? doc.zoneHours : liveZoneHours()) + u']';
    }
    if (!isFormattableDate(d))
        return formatDate(defaultPattern, now) + suffix;
    return formatDate(pattern, d) + suffix;
}

void TOFXWriter::AddOFXTag(TOFXLines OFXLines, const QString &OFXTag, const QString &value, bool CloseThisTag) const
{
    const QString trimmed = rtl::trim(value);
    if (trimmed.isEmpty())
        return; // a missing element, never an empty one
    QString line = OFXTag + trimmed;
    if (CloseThisTag || m_options.CloseAllTags)
        line += u"</"_s + OFXTag.mid(1);
    OFXLines.add(line);
}

void TOFXWriter::AddOFXHeader(TOFXLines OFXLines, const QString &INTUBID)
{
    Q_UNUSED(INTUBID)
    // a new document: deterministic IDs may repeat those of the last one
    *m_document = Document();
    m_document->open = true;
    m_document->now = rtl::now();
    m_document->zoneHours = liveZoneHours();
    m_document->zoneSuffix = u'[' + QString::number(m_document->zoneHours) + u']';
    const TOFXWriterOptions &o = m_options;
    const bool dominio = isTarget(o, Target::Dominio);
    OFXLines.add(u"OFXHEADER:100"_s);
    OFXLines.add(u"DATA:OFXSGML"_s);
    OFXLines.add(u"VERSION:102"_s);
    OFXLines.add(u"SECURITY:NONE"_s);
    if (o.OutputEncoding == u"Japanese"_s) {
        OFXLines.add(u"ENCODING:USASCII"_s);
        OFXLines.add(u"CHARSET:932"_s);
    } else if (o.OutputEncoding == u"Hebrew"_s) {
        OFXLines.add(u"ENCODING:USASCII"_s);
        OFXLines.add(u"CHARSET:1255"_s);
    } else if (o.OutputEncoding == u"Unicode"_s || o.OutputEncoding == u"UTF8"_s) {
        OFXLines.add(u"ENCODING:UTF-8"_s);
        OFXLines.add(u"CHARSET:CSUNICODE"_s);
    } else {
        OFXLines.add(u"ENCODING:USASCII"_s);
        OFXLines.add(u"CHARSET:1252"_s);
    }
    OFXLines.add(u"COMPRESSION:NONE"_s);
    OFXLines.add(u"OLDFILEUID:NONE"_s);
    OFXLines.add(u"NEWFILEUID:NONE"_s);
    OFXLines.add(QStringView());
    OFXLines.add(u"<OFX>"_s);
    OFXLines.add(u"<SIGNONMSGSRSV1>"_s);
    OFXLines.add(u"<SONRS>"_s);
    OFXLines.add(u"<STATUS>"_s);
    AddOFXTag(OFXLines, u"<CODE>"_s, u"0"_s, false);
    AddOFXTag(OFXLines, u"<SEVERITY>"_s, u"INFO"_s, false);
    if (!dominio)
        AddOFXTag(OFXLines, u"<MESSAGE>"_s, u"OK"_s, false);
    OFXLines.add(u"</STATUS>"_s);
    AddOFXTag(OFXLines, u"<DTSERVER>"_s, OFXDateToStr(m_document->now), false);
    AddOFXTag(OFXLines, u"<LANGUAGE>"_s, dominio ? u"POR"_s : u"ENG"_s, false);
    OFXLines.add(u"</SONRS>"_s);
    OFXLines.add(u"</SIGNONMSGSRSV1>"_s);
}

void TOFXWriter::AddAccountTypeHeader(TOFXLines OFXLines, const TParsedAccount &A) const
{
    OFXLines.add(startTag(tagsFor(effectiveType(m_options, A.FinalAccountType())).messageSet));
}

void TOFXWriter::AddAccountTypeFooter(TOFXLines OFXLines, const TParsedAccount &A) const
{
    OFXLines.add(endTag(tagsFor(effectiveType(m_options, A.FinalAccountType())).messageSet));
}

void TOFXWriter::AddAccountHeader(TOFXLines OFXLines, const TParsedAccount &A) const
{
    const TOFXWriterOptions &o = m_options;
    const int code = effectiveType(o, A.AccountType());
    const AccountTags tags = tagsFor(code);
    const bool investment = code == 4;
    const bool bank = code != 2 && !investment;

    OFXLines.add(startTag(tags.response));
    AddOFXTag(OFXLines, u"<TRNUID>"_s, u"0"_s, false);
    OFXLines.add(u"<STATUS>"_s);
    AddOFXTag(OFXLines, u"<CODE>"_s, u"0"_s, false);
    AddOFXTag(OFXLines, u"<SEVERITY>"_s, u"INFO"_s, false);
    if (!isTarget(o, Target::Dominio))
        AddOFXTag(OFXLines, u"<MESSAGE>"_s, u"OK"_s, false);
    OFXLines.add(u"</STATUS>"_s);
    OFXLines.add(startTag(tags.statement));
    if (investment)
        AddOFXTag(OFXLines, u"<DTASOF>"_s, OFXDateToStr(A.MaxDate()), false);
    const QString currency = !A.Currency().isEmpty() && !o.ForceCurrency ? A.Currency() : o.DefaultCurrency;
    AddOFXTag(OFXLines, u"<CURDEF>"_s, EscapeOFXString(rtl::upperAscii(currency)), false);
    OFXLines.add(startTag(tags.accountBlock));
    if (bank) {
        const QString ownBankId = rtl::trim(A.BankID());
        const QString bankId = !ownBankId.isEmpty() && o.KeepAsInSource ? ownBankId : o.DefaultBankID;
        AddOFXTag(OFXLines, u"<BANKID>"_s, EscapeOFXString(bankId), false);
        AddOFXTag(OFXLines, u"<BRANCHID>"_s, EscapeOFXString(o.OFXBranchID), false);
    }
    if (investment)
        AddOFXTag(OFXLines, u"<BROKERID>"_s, u"1"_s, false);
    AddOFXTag(OFXLines, u"<ACCTID>"_s, EscapeOFXString(accountIdFor(o, A)), false);
    if (bank) {
        QString accountType = u"CHECKING"_s;
        if (code == 7)
            accountType = u"CREDITLINE"_s;
        else if (code == 8)
            accountType = u"SAVINGS"_s;
        else if (code == 0)
            accountType = o.DefaultAccountType; // only when that text itself codes to 0
        AddOFXTag(OFXLines, u"<ACCTTYPE>"_s, EscapeOFXString(accountType), false);
    }
    OFXLines.add(endTag(tags.accountBlock));
    OFXLines.add(startTag(tags.transactionList));
    AddOFXTag(OFXLines, u"<DTSTART>"_s, OFXDateToStr(A.MinDate()), false);
    AddOFXTag(OFXLines, u"<DTEND>"_s, OFXDateToStr(A.MaxDate()), false);
}

void TOFXWriter::AddAccountFooter(TOFXLines OFXLines, const TParsedAccount &A) const
{
    const TOFXWriterOptions &o = m_options;
    const int code = effectiveType(o, A.AccountType());
    const AccountTags tags = tagsFor(code);
    OFXLines.add(endTag(tags.transactionList));
    if (code != 4) {
        const double balance = o.HasBalance && o.LedgerBalance != 0 ? o.LedgerBalance : A.Balance();
        OFXLines.add(u"<LEDGERBAL>"_s);
        AddOFXTag(OFXLines, u"<BALAMT>"_s, rtl::formatFloat(u"0.00;-0.00"_s, balance), false);
        AddOFXTag(OFXLines, u"<DTASOF>"_s, OFXDateToStr(A.MaxDate()), false);
        OFXLines.add(u"</LEDGERBAL>"_s);
    }
    OFXLines.add(endTag(tags.statement));
    OFXLines.add(endTag(tags.response));
}

void TOFXWriter::AddOFXFooter(TOFXLines OFXLines)
{
    OFXLines.add(u"</OFX>"_s);
    m_document->open = false;
}

void TOFXWriter::AddTransaction(TOFXLines OFXLines, const TParsedTransaction &T)
{
    if (!(T.SplitParent() && m_options.SplitTransactionsSeparate)) {
        writeRecord(OFXLines, {T.SplitPart() ? T.SplitAmount() : T.Amount(), T.Date(), T.MappedPayee(), T.Memo(),
                               T.CheckNum(), T.AccountType(), T.Reference(), T.Reference2(), T.Row()});
        return;
    }
    // The parent itself is not written: each part of an amount, dated as the parent, named by its category and the
    // parent's payee, with its own memo or else its category and the parent's.
    for (const auto &part : T.Split()) {
        if (part->SplitAmount() == 0)
            continue;
        const QString category = part->RawCategory();
        const QString payee = category + u"- "_s + T.MappedPayee();
        QString memo = part->RawMemo();
        if (memo.isEmpty())
            memo = category.isEmpty() ? T.RawMemo() : category + u" - "_s + T.RawMemo();
        writeRecord(OFXLines,
                    {part->SplitPart() ? part->SplitAmount() : part->Amount(), T.Date(), payee, memo, part->CheckNum(),
                     part->AccountType(), part->Reference(), part->Reference2(), part->Row()});
    }
}

void TOFXWriter::writeRecord(TOFXLines lines, const Record &R)
{
    const TOFXWriterOptions &o = m_options;
    Document &doc = *m_document;
    const double amount = R.amount;

    bool isCheck = !R.checkNumber.isEmpty() && R.accountType != 2;
    if (isCheck && !o.NonNumericChecks) {
        int number = 0;
        isCheck = rtl::tryReadInt(R.checkNumber, number) && number != 0;
    }

    QStringView trnType = u"DEBIT";
    if (amount > 0)
        trnType = u"CREDIT";
    else if (isCheck && !isTarget(o, Target::Xero))
        trnType = u"CHECK";

    // DTPOSTED: OFXDateToStr's text, made once for a run of the same day
    QStringView datePosted;
    const bool peachTree = isTarget(o, Target::PeachTree);
    const bool msMoney = isTarget(o, Target::MSMoney99);
    const bool dominio = isTarget(o, Target::Dominio);
    if (!doc.open || R.date == 0) {
        datePosted = itemValue(doc.date = OFXDateToStr(R.date), doc.date);
    } else {
        const int form = (peachTree ? 1 : 0) | (msMoney ? 2 : 0) | (dominio ? 4 : 0);
        const quint64 key = std::bit_cast<quint64>(R.date);
        if (doc.dayForm != form || doc.dayKey != key) {
            const DateForm dateForm = peachTree            ? DateForm::Date
                                      : msMoney || dominio ? DateForm::DateTime
                                                           : DateForm::DateTimeDotZero;
            char16_t text[64];
            const int length = isFormattableDate(R.date) ? fixedFormText(dateForm, R.date, text) : 0;
            if (length) {
                // digits, dot and the zone's hours: nothing to trim or remove
                const QStringView suffix = peachTree || msMoney ? QStringView() : QStringView(doc.zoneSuffix);
                doc.dayText.resize(length + suffix.size());
                QChar *p = doc.dayText.data();
                std::memcpy(static_cast<void *>(p), text, length * sizeof(QChar));
                if (!suffix.isEmpty())
                    std::memcpy(static_cast<void *>(p + length), suffix.data(), suffix.size() * sizeof(QChar));
            } else {
                const QString general = OFXDateToStr(R.date);
                QString written;
                doc.dayText = itemValue(general, written).toString();
            }
            doc.dayForm = form;
            doc.dayKey = key;
        }
        datePosted = doc.dayText;
    }

    const AmountText amountText(amount, doc.amount);
    const QStringView amountValue = amountText.final ? amountText.view() : itemValue(amountText.view(), doc.amountItem);

    // Name and memo end trimmed, without angle brackets (escaped or removed) and cut before escaping, so no entity
    // is split: "Smith &amp; Sons" never ends in "&am". Plain texts are written as views of the transaction's own.
    const qsizetype nameLimit = isYnabName(o) ? 255 : 32;
    const bool western = o.OutputEncoding == u"Western"_s;
    QStringView name;
    QStringView memoText;
    if (!western && !o.AddDescriptionToPayee && !hasAny(R.payee, u'<', u'>', u'&')
        && !hasAny(R.memo, u'<', u'>', u'&')) {
        name = cutTrimmed(R.payee, nameLimit);
        memoText = cutTrimmed(R.memo, o.MemoLimit);
    } else {
        QString fullName = stripMarkup(R.payee);
        QString fullMemo = stripMarkup(R.memo);
        if (western) {
            fullName = NormalizeASCII(rtl::copy(rtl::trim(fullName), 1, 255));
            fullMemo = NormalizeASCII(rtl::copy(rtl::trim(fullMemo), 1, 255));
        }
        if (o.AddDescriptionToPayee)
            fullName = fullName + u' ' + fullMemo;
        doc.name = EscapeOFXString(cutTrimmed(fullName, nameLimit).toString());
        doc.memo = EscapeOFXString(cutTrimmed(fullMemo, o.MemoLimit).toString());
        name = doc.name;
        memoText = doc.memo;
    }

    // FITID, the first rule that gives one: the transaction's own reference, the hash of what identifies the
    // record, a generated ID
    QStringView fitid;
    if (!R.reference.isEmpty() && !o.GenerateUniqueReference) {
        const QStringView written = idValue(R.reference, doc.fitid);
        if (!written.isEmpty()) {
            if (written.data() != doc.fitid.constData()) {
                doc.fitid.resize(0); // a buffer of its own: no text per record
                doc.fitid.append(written);
            }
            fitid = doc.fitid;
        }
    }
    if (fitid.isEmpty() && o.DeterministicReference) {
        const QString id = u'R'
                           + FNV1aHash(datePosted.toString() + amountText.view().toString()
                                       + rtl::upperAscii(rtl::copy(name, 1, 30)));
        // Importers drop a second transaction with the same ID: a repeat in the same file gets "-2", "-3", ...
        const int seen = ++doc.deterministicIds[id];
        doc.fitid = seen == 1 ? id : id + u'-' + QString::number(seen);
        fitid = idValue(doc.fitid, doc.fitid);
    } else if (fitid.isEmpty()) {
        // the moment's digits and the counter's: nothing to trim or escape
        fitid = doc.generatedId(RowCounter());
    }

    QStringView checkNumber;
    if (dominio)
        checkNumber = idValue(doc.check = formatDate(u"yyyyMMDD"_s, R.date) + QString::number(R.row), doc.check);
    else if (isCheck)
        checkNumber = idValue(doc.check = rtl::copy(stripMarkup(R.checkNumber), 1, 12), doc.check);

    const QStringView reference2Value = R.reference2.isEmpty() ? QStringView() : idValue(R.reference2, doc.reference2);
    const bool withName = !dominio || !memoText.startsWith(name);
    addRecord(
        *this, lines, [&](const auto &leaf) __attribute__((always_inline)) {
            leaf(u"<TRNTYPE>", trnType);
            leaf(u"<DTPOSTED>", datePosted);
            leaf(u"<TRNAMT>", amountValue);
            leaf(u"<FITID>", fitid);
            leaf(u"<CHECKNUM>", checkNumber);
            // After CHECKNUM, as the OFX DTD orders STMTTRN: a REFNUM before FITID makes validating readers lose the
            // FITID.
            leaf(u"<REFNUM>", reference2Value);
            if (withName)
                leaf(u"<NAME>", name);
            leaf(u"<MEMO>", memoText);
        });
}

void TOFXWriter::TransactionItemToOFX(TOFXLines OFXLines, const QString &OFXType, const QString &OFXValue) const
{
    AddOFXTag(OFXLines, OFXType, removeAngleBrackets(rtl::trim(OFXValue)), false);
}

void TOFXWriter::OFXSecurities(TOFXLines OFXLines, const TSecurityList &LSecurities) const
{
    OFXLines.add(u"<SECLISTMSGSRSV1>"_s);
    OFXLines.add(u"<SECLIST>"_s);
    for (qsizetype i = 0; i < LSecurities.count(); ++i) {
        const TSecurity *security = LSecurities.at(i);
        if (!security)
            continue;
        OFXLines.add(u"<MFINFO>"_s);
        OFXLines.add(u"<SECINFO>"_s);
        OFXLines.add(u"<SECID>"_s);
        OFXLines.add(u"<UNIQUEID>"_s + EscapeOFXString(security->ID));
        OFXLines.add(u"<UNIQUEIDTYPE>"_s + EscapeOFXString(security->TypeID));
        OFXLines.add(u"</SECID>"_s);
        OFXLines.add(u"<SECNAME>"_s + EscapeOFXString(cutText(security->Name, 255)));
        if (!security->Ticker.isEmpty())
            OFXLines.add(u"<TICKER>"_s + EscapeOFXString(security->Ticker));
        OFXLines.add(u"</SECINFO>"_s);
        OFXLines.add(u"<MFTYPE>OTHER"_s);
        OFXLines.add(u"</MFINFO>"_s);
    }
    OFXLines.add(u"</SECLIST>"_s);
    OFXLines.add(u"</SECLISTMSGSRSV1>"_s);
}

QString TOFXWriter::NormalizeASCII(const QString &s) const
{
    if (m_options.OutputEncoding != u"Western"_s)
        return s;
    // What the ASCII code page makes of it: "Caf\u00E9\t1" becomes "Caf? 1".
    QString out = s;
    for (QChar &c : out) {
        if (c.unicode() < 32)
            c = u' ';
        else if (c.unicode() > 127)
            c = u'?';
    }
    return out;
}

// ---- Options ----

void TOFXParser::initOptions()
{
    defaultOptions() = TOFXWriterOptions();
    classDocument().reset();
    SetLimitMemo(true, defaultOptions().MemoLimit);
}

const TOFXWriterOptions &TOFXParser::options()
{
    return defaultOptions();
}

void TOFXParser::SetOFXVersion(int OFXVersion)
{
    defaultOptions().OFXVersion = OFXVersion;
}

void TOFXParser::SetQFXVersion(int QFXVersion)
{
    defaultOptions().QFXVersion = QFXVersion;
}

void TOFXParser::SetEncoding(const QString &encoding)
{
    defaultOptions().OutputEncoding = encoding;
}

void TOFXParser::SetDefaultAccountID(const QString &s)
{
    const QString id = rtl::trim(s);
    defaultOptions().DefaultAccountID = id.isEmpty() ? DefaultAccountId : id;
}

void TOFXParser::SetDefaultBankID(const QString &s)
{
    const QString id = rtl::trim(s);
    defaultOptions().DefaultBankID = id.isEmpty() ? DefaultBankId : id;
}

void TOFXParser::SetDefaultCurrency(const QString &s)
{
    defaultOptions().DefaultCurrency = s;
}

void TOFXParser::SetDefaultAccountType(const QString &s)
{
    defaultOptions().DefaultAccountType = s;
}

void TOFXParser::SetBranchID(const QString &value)
{
    defaultOptions().OFXBranchID = rtl::trim(value);
}

void TOFXParser::SetNonNumericChecks(bool value)
{
    defaultOptions().NonNumericChecks = value;
}

void TOFXParser::SetDeterministicReference(bool value)
{
    defaultOptions().DeterministicReference = value;
}

void TOFXParser::SetGenerateUniqueReference(bool value)
{
    defaultOptions().GenerateUniqueReference = value;
}

void TOFXParser::SetAddDescriptionToPayee(bool value)
{
    defaultOptions().AddDescriptionToPayee = value;
}

void TOFXParser::SetCloseAllTags(bool value)
{
    defaultOptions().CloseAllTags = value;
}

void TOFXParser::SetKeepAsInSource(bool value)
{
    defaultOptions().KeepAsInSource = value;
}

void TOFXParser::MakeSplitTransactionsSeparate(bool value)
{
    defaultOptions().SplitTransactionsSeparate = value;
}

void TOFXParser::SetForceCurrency(bool Force, const QString &Currency)
{
    defaultOptions().ForceCurrency = Force;
    defaultOptions().DefaultCurrency = Currency;
}

void TOFXParser::SetBalance(double value)
{
    defaultOptions().LedgerBalance = value;
    defaultOptions().HasBalance = true;
}

void TOFXParser::SetLimitMemo(bool value, int limit)
{
    defaultOptions().LimitMemo = value;
    defaultOptions().MemoLimit = limit;
}

QString TOFXParser::GetDefaultCurrency()
{
    return defaultOptions().DefaultCurrency;
}

QString TOFXParser::GetDefaultBankID()
{
    return defaultOptions().DefaultBankID;
}

QString TOFXParser::GetDefaultAccountID()
{
    return defaultOptions().DefaultAccountID;
}

QString TOFXParser::GetDefaultAccountType()
{
    return defaultOptions().DefaultAccountType;
}

// ---- Lists and mappings ----

void TOFXParser::FillOFXVersions(QStringList &list)
{
    list.clear();
    for (int i = 0; i < TargetCount; ++i) {
        list.append(targetTexts().at(i));
        defaultOptions().TargetIndex[i] = static_cast<int>(list.size() - 1);
    }
}

void TOFXParser::FillQFXVersions(QStringList &list)
{
    list.clear();
    for (int i = 0; i < QuickenTargetCount; ++i) {
        list.append(quickenTargetTexts().at(i));
        defaultOptions().QuickenTargetIndex[i] = static_cast<int>(list.size() - 1);
    }
}

void TOFXParser::FillOFXEncoding(QStringList &list)
{
    list = QStringList{u"Western"_s, u"UTF8"_s, u"Polish"_s, u"Hebrew"_s, u"Japanese"_s};
}

void TOFXParser::FillCurrencies(QStringList &list)
{
    // The seven common codes lead the list and come again at their alphabetical places.
    static const QString currencies =
        u"USD,GBP,EUR,AUD,CAD,NZD,BRL,AED,AFN,ALL,AMD,ANG,AOA,ARS,AUD,AWG,AZN,BAM,BBD,BDT,BGN,BHD,BIF,BMD,BND,BOB,BRL,"
        "BSD,BTN,BWP,BYR,BZD,CAD,CDF,CHF,CLP,CNY,COP,CRC,CUC,CUP,CVE,CZK,DJF,DKK,DOP,DZD,EGP,ERN,ETB,EUR,FJD,FKP,GBP,"
        "GEL,GGP,GHS,GIP,GMD,GNF,GTQ,GYD,HKD,HNL,HRK,HTG,HUF,IDR,ILS,IMP,INR,IQD,IRR,ISK,JAD,JEP,JMD,JOD,JPY,KES,KGS,"
        "KHR,KMF,KPW,KRW,KWD,KYD,KZT,LAK,LBP,LKR,LRD,LSL,LTL,LVL,LYD,MAD,MDL,MGA,MKD,MMK,MNT,MOP,MRO,MUR,MVR,MWK,MXN,"
        "MXP,MYR,MZN,NAD,NGN,NIO,NOK,NPR,NZD,OMR,PAB,PEN,PGK,PHP,PKR,PLN,PLZ,PYG,QAR,RON,RSD,RUB,RWF,SAR,SBD,SCR,SDG,"
        "SEK,SGD,SHP,SLL,SOS,SPL,SRD,STD,SVC,SYP,SZL,THB,TJS,TMT,TND,TOP,TRY,TTD,TVD,TWD,TZS,UAH,UGX,USD,UYU,UZS,VEF,"
        "VND,VUV,WST,XAF,XCD,XDR,XOF,XPF,YER,ZAR,ZMK,ZWD,BTC,ETH"_s;
    list = currencies.split(u',');
}

QString TOFXParser::OFXAccountType(const QString &RawAccountType)
{
    switch (TParsedAccount::GetAccountType(RawAccountType)) {
    case 2:
        return CREDITCARD;
    case 4:
        return INVESTMENT;
    case 7:
        return u"CREDITLINE"_s;
    case 8:
        return u"SAVINGS"_s;
    default:
        return u"CHECKING"_s;
    }
}

QString TOFXParser::GetInvestmentAction(const QString &RawAction)
{
    const QString action = rtl::trim(rtl::upperAscii(RawAction));
    if (action.startsWith(u"BUY"_s))
        return u"BUY"_s;
    if (action.startsWith(u"SELL"_s))
        return u"SELL"_s;
    return action;
}


// ---- Dates ----

QString TOFXParser::OFXDateToStr(TDate d, const QString &ADateFormat)
{
    return classWriter().OFXDateToStr(d, ADateFormat);
}

QString TOFXParser::OFXDateToStrShort(TDate d)
{
    return OFXDateToStr(d, u"YYYYMMDD"_s);
}

// ---- Document frame ----

void TOFXParser::AddOFXTag(TOFXLines OFXLines, const QString &OFXTag, const QString &value, bool CloseThisTag)
{
    classWriter().AddOFXTag(OFXLines, OFXTag, value, CloseThisTag);
}

void TOFXParser::AddOFXHeader(TOFXLines OFXLines, const QString &INTUBID)
{
    classDocument().emplace(defaultOptions());
    classWriter().AddOFXHeader(OFXLines, INTUBID);
}

void TOFXParser::AddAccountTypeHeader(TOFXLines OFXLines, const TParsedAccount &A)
{
    classWriter().AddAccountTypeHeader(OFXLines, A);
}

void TOFXParser::AddAccountTypeFooter(TOFXLines OFXLines, const TParsedAccount &A)
{
    classWriter().AddAccountTypeFooter(OFXLines, A);
}

void TOFXParser::AddAccountHeader(TOFXLines OFXLines, const TParsedAccount &A)
{
    classWriter().AddAccountHeader(OFXLines, A);
}

void TOFXParser::AddAccountFooter(TOFXLines OFXLines, const TParsedAccount &A)
{
    classWriter().AddAccountFooter(OFXLines, A);
}

void TOFXParser::AddOFXFooter(TOFXLines OFXLines)
{
    classWriter().AddOFXFooter(OFXLines);
}

// ---- Transactions and securities ----

void TOFXParser::AddTransaction(TOFXLines OFXLines, const TParsedTransaction &T)
{
    classWriter().AddTransaction(OFXLines, T);
}

void TOFXParser::TransactionItemToOFX(TOFXLines OFXLines, const QString &OFXType, const QString &OFXValue)
{
    classWriter().TransactionItemToOFX(OFXLines, OFXType, OFXValue);
}

void TOFXParser::OFXSecurities(TOFXLines OFXLines, const TSecurityList &LSecurities)
{
    classWriter().OFXSecurities(OFXLines, LSecurities);
}

QString TOFXParser::NormalizeASCII(const QString &s)
{
    return classWriter().NormalizeASCII(s);
}

bool IsWrittenToOFX(const TParsedTransaction &T)
{
    return T.AmountIn() != 0 || T.AmountOut() != 0;
}

QString EscapeOFXString(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

QString StripOFXMarkup(const QString &s)
{
    return stripMarkup(s);
}

int RowCounter()
{
    return ++rowCounter();
}
