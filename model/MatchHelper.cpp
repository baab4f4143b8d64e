#include "MatchHelper.h"

#include <array>
#include <vector>

#include <QHash>

#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Punctuation that never counts in a value: "Check #" is "CHECK", "Trans. Date" is "TRANSDATE".
constexpr char16_t kIgnoredChars[] = u"():/$\u20AC\u00A3\u00A5\u00C2\u2122\u00AE*&\\|.=-#'`";

bool isIgnored(char16_t c)
{
    // whole lines pass through here: an ASCII character is looked up, not compared with every mark
    static const auto ascii = [] {
        std::array<bool, 128> table{};
        for (const char16_t r : kIgnoredChars)
            if (r && r < 128)
                table[r] = true;
        return table;
    }();
    if (c < 128)
        return ascii[c];
    for (const char16_t r : kIgnoredChars)
        if (r && c == r)
            return true;
    return false;
}

QString normaliseValueOnce(const QString &value)
{
    QString v(value.size(), Qt::Uninitialized);
    QChar *out = v.data();
    qsizetype n = 0;
    for (const QChar c : value)
        if (!isIgnored(c.unicode()))
            out[n++] = c;
    v.truncate(n);
    // "Payment Sent" must not read as "PAYMENTSENT", which starts with the keyword PAYMENTS; only P or p folds
    // to p, so a value without them ("Amount") skips the costly case-blind search
    if (v.size() > 5 && (v.contains(u'p') || v.contains(u'P')))
        v = rtl::replace(v, u"payment s"_s, u"payment_s"_s, rtl::ReplaceAll | rtl::IgnoreCase);
    v.remove(u' ');
    return std::move(v).toUpper(); // as rtl::upperLocale, without a copy
}

// The last long text and what was made of it. Layout detection tests one header cell against a hundred keyword
// lists in turn: a cell of megabytes is then worked on once, and compared (not remade) for each list.
class LongTextMemo
{
public:
    static constexpr qsizetype kMinLength = 1024; // shorter texts cost less than the comparison

    template <typename Make>
    QString get(const QString &text, Make make)
    {
        if (text.size() < kMinLength)
            return make(text);
        if (!(m_text.size() == text.size() && (m_text.constData() == text.constData() || m_text == text))) {
            m_result = make(text);
            m_text = text;
        }
        return m_result;
    }

private:
    QString m_text;
    QString m_result;
};

std::size_t pairKey(QChar a, QChar b)
{
    return ((a.unicode() * 0x10001u + b.unicode()) * 0x9E3779B1u) >> 20;
}

// The normalised form of the last long value, and the answers already given for it, per keyword list and mode.
struct LongValue
{
    LongTextMemo normalised;
    QString value; // the normalised text the answers are for
    QHash<QString, bool> answers;
};

// Whether value holds any of the items, in one pass over the value: a long value is not searched once per item.
bool containsAny(const QString &value, const QStringList &items)
{
    std::vector<std::vector<const QString *>> byFirstPair(4096); // items by their first two characters, hashed
    for (const QString &item : items) {
        if (item.size() == 1 && value.contains(item[0]))
            return true;
        if (item.size() > 1)
            byFirstPair[pairKey(item[0], item[1])].push_back(&item);
    }
    const QStringView v(value);
    for (qsizetype i = 0; i + 1 < v.size(); ++i) {
        const std::vector<const QString *> &bucket = byFirstPair[pairKey(v[i], v[i + 1])];
        if (bucket.empty())
            continue;
        const QStringView rest = v.sliced(i);
        for (const QString *item : bucket)
            if (rest.startsWith(*item))
                return true;
    }
    return false;
}

LongValue &longValue()
{
    thread_local LongValue v;
    return v;
}

QString normaliseValue(const QString &value)
{
    return longValue().normalised.get(value, normaliseValueOnce);
}

QString upperHeader(const QString &header)
{
    thread_local LongTextMemo memo;
    return memo.get(header, [](const QString &h) { return rtl::upperLocale(h); });
}

QStringList parseItems(const QString &matchesAsString)
{
    QString list = rtl::upperLocale(matchesAsString);
    list.remove(u' ');
    list.remove(u'.');
    return rtl::splitCommaText(list);
}

// The keyword lists are a few constants read for every cell and header: each is parsed once per thread. Keyed by
// the whole text, so a caller passing another list gets that list's items.
const QStringList &parsedItems(const QString &matchesAsString)
{
    constexpr qsizetype kMaxLists = 512; // a caller building lists on the fly must not grow it without end
    thread_local QHash<QString, QStringList> cache;
    const auto hit = cache.constFind(matchesAsString);
    if (hit != cache.cend())
        return *hit;
    if (cache.size() >= kMaxLists)
        cache.clear();
    return *cache.insert(matchesAsString, parseItems(matchesAsString));
}

QStringList normaliseItems(const QString &matchesAsString, const QString &extraValue)
{
    QStringList items = parsedItems(matchesAsString);
    if (extraValue.isEmpty())
        return items;
    const QString extra = rtl::upperLocale(extraValue);
    if (!extra.isEmpty() && !items.contains(extra, Qt::CaseInsensitive))
        items << extra;
    return items;
}

// "AMOUNT #2" is looked up as "AMOUNT", so numbered copies of a header take the same role.
QString keyOfHeader(const QString &header)
{
    const qsizetype hash = header.indexOf(u'#');
    if (hash < 0)
        return header;
    int number = 0;
    if (!rtl::tryReadInt(QStringView(header).mid(hash + 1), number))
        return header;
    return rtl::trim(QStringView(header).left(hash));
}

} // namespace

QString TMatchHelper::normalizedValue(const QString &sValue)
{
    return normaliseValue(sValue);
}

bool TMatchHelper::Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact, bool HastoStartWith,
                         const QString &ExtraValue)
{
    const QString value = normaliseValue(sValue);
    const auto answer = [&] {
        const QStringList items = normaliseItems(MatchesAsString, ExtraValue);
        for (const QString &item : items) {
            if (HasToBeExact) {
                if (item == value)
                    return true;
                continue;
            }
            if (item.isEmpty())
                continue;
            // a keyword found further on does not start the value: no need to look past its length
            if (HastoStartWith ? value.startsWith(item) : value.contains(item))
                return true;
        }
        return false;
    };
    if (value.size() < LongTextMemo::kMinLength || HasToBeExact || HastoStartWith)
        return answer();
    // searching a long value for every keyword of a list is what costs: each list is searched once
    LongValue &memo = longValue();
    if (memo.value.constData() != value.constData() || memo.value.size() != value.size()) {
        memo.value = value;
        memo.answers.clear();
    }
    const QString key = MatchesAsString + QChar(0) + ExtraValue;
    const auto hit = memo.answers.constFind(key);
    if (hit != memo.answers.cend())
        return *hit;
    const bool result = containsAny(value, normaliseItems(MatchesAsString, ExtraValue));
    memo.answers.insert(key, result);
    return result;
}

int TMatchHelper::MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                            bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                            const QString &NegativeMatch, bool NegativeMatchStart, bool dry)
{
    int result = -1;
    QString found;
    for (qsizetype i = 0; i < list.size() && result < 0; ++i) {
        const QString h = upperHeader(list[i]);
        if (ExcludeList && ExcludeList->contains(h, Qt::CaseInsensitive))
            continue;
        if (!NegativeMatch.isEmpty() && Match(h, NegativeMatch, false, NegativeMatchStart))
            continue;
        if (Match(keyOfHeader(h), MatchesAsString, HasToBeExact, HastoStartWith, ExtraValue)) {
            result = static_cast<int>(i);
            found = h;
        }
    }
    if (result >= 0 && ExcludeList && !found.isEmpty() && !dry)
        ExcludeList->append(found);
    return result;
}
