/*
 * Builds the per-file load context and its caches. fromDefaults copies the user's choices from the
 * default context but starts the confirmed order at the preferred one. Date separators are built
 * on first use and cached until the dot switch changes. Two bounded caches sit beside them: a hash
 * of date readings and a fixed table of payee slots.
 */
#include "LoadContext.h"

#include <functional>
#include <string_view>

#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

TLoadContext TLoadContext::fromDefaults()
{
    const TLoadContext &defaults = DefaultLoadContext();
    TLoadContext context;
    context.preferredDateFormat = defaults.preferredDateFormat;
    // The confirmed order starts as the defaults' preferred order, not their confirmed one, so
    // what an earlier file proved does not carry over.
    context.confirmedDateFormat = defaults.preferredDateFormat;
    context.statementYear = defaults.statementYear;
    context.currentYear = defaults.currentYear;
    context.clockYear = Clock::now().date().year();
    context.noBodyDetection = defaults.noBodyDetection;
    return context;
}

void TLoadContext::setDotIsSeparator(bool value)
{
    m_dotIsSeparator = value;
    // Dropping the cached list makes the next dateSeparators call rebuild it with or without ".".
    m_separators.reset();
}

const QStringList &TLoadContext::dateSeparators() const
{
    if (m_separators)
        return *m_separators;
    QStringList list;
    const auto add = [&list](const QString &s) {
        if (!list.contains(s))
            list << s;
    };
    // Repeats are skipped: with a locale separator of "/", the list is "/", "-", "." (while dots
    // separate) and "'".
    add(QString(FormatSettings().DateSeparator));
    add(u"/"_s);
    add(u"-"_s);
    if (m_dotIsSeparator)
        add(u"."_s);
    add(u"'"_s);
    // The separators count as plain only when each is non-empty and holds no letter or ASCII
    // digit.
    m_plainSeparators = true;
    for (const QString &separator : list) {
        m_plainSeparators = m_plainSeparators && !separator.isEmpty();
        for (const QChar c : separator)
            m_plainSeparators = m_plainSeparators && !c.isLetter() && !(c >= u'0' && c <= u'9');
    }
    m_separators = std::move(list);
    return *m_separators;
}


const TDateReading *TLoadContext::knownReading(const TextReadingKey &key) const
{
    const auto it = m_textReadings.constFind(key);
    return it == m_textReadings.cend() ? nullptr : &*it;
}

void TLoadContext::keepReading(const TextReadingKey &key, const TDateReading &reading) const
{
    constexpr qsizetype kMaxReadings = 4096; // texts seen once (references, account numbers) must not gather a file
    // At the limit the whole table is emptied, and this reading becomes the first entry of a new
    // one.
    if (m_textReadings.size() >= kMaxReadings)
        m_textReadings.clear();
    m_textReadings.insert(key, reading);
}

namespace {

constexpr std::size_t kPayeeSlots = 1024;
constexpr qsizetype kMaxPayeeText = 256; // a longer text is not kept

// The standard library's hash: Qt's costs a look-up several times as much.
std::size_t payeeSlot(QStringView text)
{
    return std::hash<std::u16string_view>{}(std::u16string_view(text.utf16(), std::size_t(text.size()))) % kPayeeSlots;
}

} // namespace

const QString *TLoadContext::knownPayee(QStringView text) const
{
    if (m_payees.empty() || text.size() > kMaxPayeeText)
        return nullptr;
    const PayeeSlot &slot = m_payees[payeeSlot(text)];
    // A null slot text marks an unused slot; a different text that shares the slot gives nullptr.
    return !slot.text.isNull() && slot.text == text ? &slot.payee : nullptr;
}

void TLoadContext::keepPayee(QStringView text, const QString &payee) const
{
    if (text.size() > kMaxPayeeText)
        return;
    // Slots are allocated on the first keep, so knownPayee finds nothing before then.
    if (m_payees.empty())
        m_payees.resize(kPayeeSlots);
    PayeeSlot &slot = m_payees[payeeSlot(text)];
    // A later text that hashes to the same slot replaces the earlier one.
    slot.text = text.toString();
    slot.payee = payee;
}

size_t qHash(const TLoadContext::TextReadingKey &key, size_t seed)
{
    // All five key fields are hashed, the same fields the defaulted == compares.
    return qHashMulti(seed, key.text, key.firstOrder, key.yearFirst, key.year, key.dots);
}
