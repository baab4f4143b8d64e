#include "MatchHelper.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <QHash>
#include <QSet>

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

QString normaliseValue(const QString &value)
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

// What the value rules make of each Latin-1 character: whether they remove it, and the characters of its upper case
// as QString::toUpper gives it ("\u00DF" gives "SS") folded into charMask's bits.
struct Latin1Table
{
    bool ignored[256];
    quint64 maskBits[256];
    Latin1Table()
    {
        for (int c = 0; c < 256; ++c) {
            ignored[c] = isIgnored(char16_t(c));
            maskBits[c] = 0;
            for (const QChar u : QString(QChar(char16_t(c))).toUpper())
                maskBits[c] |= quint64(1) << (u.unicode() & 63);
        }
    }
};

const Latin1Table &latin1Table()
{
    static const Latin1Table table;
    return table;
}

std::size_t pairKey(QChar a, QChar b)
{
    return ((a.unicode() * 0x10001u + b.unicode()) * 0x9E3779B1u) >> 20;
}

// The items of a keyword list as the list rules make them, and the extra value last when it is not one of them.
QStringList normaliseItems(const QString &matchesAsString, const QString &extraValue)
{
    QString list = rtl::upperLocale(matchesAsString);
    list.remove(u' ');
    list.remove(u'.');
    QStringList items = rtl::splitCommaText(list);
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

// The characters of a text, folded into 64 bits: an item can only be in a value whose mask holds the item's.
quint64 charMask(QStringView text)
{
    quint64 mask = 0;
    for (const QChar c : text)
        mask |= quint64(1) << (c.unicode() & 63);
    return mask;
}

// A mask holding that of the normalised value of a Latin-1 text (more bits do no harm), without normalising it;
// false for any other text.
bool latin1ValueMask(QStringView value, quint64 &mask)
{
    const Latin1Table &table = latin1Table();
    char16_t seen = 0;
    quint64 m = quint64(1) << (u'_' & 63); // "payment s" becomes "PAYMENT_S"
    const char16_t *in = value.utf16();
    for (qsizetype i = 0; i < value.size(); ++i) {
        seen |= in[i];
        m |= table.maskBits[in[i] & 0xFF];
    }
    mask = m;
    return seen <= 0xFF;
}

// The items of one list (and extra value) ready for many values: a value is tested in one pass over it, not once
// per item, and an exact value in one look-up.
class ItemMatcher
{
public:
    explicit ItemMatcher(QStringList items)
        : m_items(std::move(items))
    {
        for (qsizetype k = 0; k < m_items.size(); ++k) {
            const QString &item = m_items[k];
            m_exact.insert(item);
            m_longest = std::max(m_longest, item.size());
            m_masks.push_back(charMask(item));
            if (item.size() == 1)
                m_singles.push_back(item[0].unicode());
            else if (item.size() > 1)
                m_byPair.push_back({pairKey(item[0], item[1]), k});
        }
        std::sort(m_byPair.begin(), m_byPair.end());
        for (const auto &entry : m_byPair)
            m_pairSeen[entry.first] = true;
        if (m_items.size() == 1)
            choosePair(m_items.front());
    }

    // False when a Latin-1 value cannot hold the one item, told from the raw value: the item's rarest pair of
    // letters is not in it, ignored marks and spaces aside. True when it may (or the value is no Latin-1 text).
    bool mayHold(QStringView value) const
    {
        if (!m_pair[0])
            return true;
        const char16_t *p = value.utf16();
        const qsizetype n = value.size();
        char16_t seen = 0; // a loop the compiler makes wide
        for (qsizetype i = 0; i < n; ++i)
            seen |= p[i];
        if (seen > 0xFF)
            return true;
        const Latin1Table &table = latin1Table();
        // each case of the first letter in turn: a character search is quicker than a walk
        for (const char16_t first : {m_pair[0], char16_t(m_pair[0] - 0x20)}) {
            for (const char16_t *at = QtPrivate::qustrchr(value, first); at != p + n;
                 at = QtPrivate::qustrchr(QStringView(at + 1, p + n), first)) {
                qsizetype j = at - p + 1;
                while (j < n && (table.ignored[p[j]] || p[j] == u' '))
                    ++j;
                if (j < n && (p[j] | 0x20) == m_pair[1])
                    return true;
            }
        }
        return false;
    }

    // Whether an item equals the value (exact), begins it (startsWith) or occurs in it; an empty item only ever
    // equals.
    bool test(const QString &text, bool exact, bool startsWith) const
    {
        if (exact)
            return text.size() <= m_longest && m_exact.contains(text);
        const QStringView value(text);
        const qsizetype last = startsWith ? std::min<qsizetype>(value.size(), 1) : value.size();
        for (qsizetype i = 0; i < last; ++i) {
            const char16_t c = value[i].unicode();
            for (const char16_t single : m_singles)
                if (single == c)
                    return true;
            if (i + 1 >= value.size())
                break;
            const std::size_t key = pairKey(value[i], value[i + 1]);
            if (!m_pairSeen[key])
                continue;
            const QStringView rest = value.sliced(i);
            auto it = std::lower_bound(m_byPair.begin(), m_byPair.end(), std::pair<std::size_t, qsizetype>{key, 0});
            for (; it != m_byPair.end() && it->first == key; ++it)
                if (rest.startsWith(m_items[it->second]))
                    return true;
        }
        return false;
    }

    const QStringList &items() const { return m_items; }

    // Whether some item may be in (or equal) a value whose characters give this mask.
    bool admits(quint64 valueMask) const
    {
        for (const quint64 m : m_masks)
            if ((m & ~valueMask) == 0)
                return true;
        return false;
    }

private:
    // In a Latin-1 value the upper-case letters other than S come from themselves and their lower case alone
    // ("\u00df" gives "SS"): a pair of them is in the normalised value only where the raw value holds them, with
    // nothing between but ignored marks and spaces (a space read as "_" only parts them more).
    void choosePair(const QString &item)
    {
        static constexpr char16_t byUse[] = u"ETAOINHRDLCUMWFGYPBVKJXQZ"; // most used first
        const auto rank = [](char16_t c) -> int {
            for (int k = 0; byUse[k]; ++k)
                if (byUse[k] == c)
                    return k;
            return -1; // S, or no letter
        };
        int best = -1;
        for (qsizetype i = 0; i + 1 < item.size(); ++i) {
            const int a = rank(item[i].unicode());
            const int b = rank(item[i + 1].unicode());
            if (a < 0 || b < 0 || a + b <= best)
                continue;
            best = a + b;
            m_pair[0] = char16_t(item[i].unicode() | 0x20);
            m_pair[1] = char16_t(item[i + 1].unicode() | 0x20);
        }
    }

    QStringList m_items;
    char16_t m_pair[2] = {0, 0}; // lower case; none: 0
    std::vector<quint64> m_masks;
    qsizetype m_longest = 0;
    QSet<QString> m_exact;
    std::vector<char16_t> m_singles;
    std::vector<std::pair<std::size_t, qsizetype>> m_byPair; // (pair key of the first two characters, item)
    std::array<bool, 4096> m_pairSeen{};
};

// The matcher of a keyword list and extra value, made on first use and kept: the lists are constants of their
// callers, or put together from constants ("list, exactOnly").
std::shared_ptr<const ItemMatcher> matcherFor(const QString &matchesAsString, const QString &extraValue)
{
    constexpr qsizetype kMaxLists = 512; // a caller making lists of its own must not grow the table without end
    static QHash<QString, std::shared_ptr<const ItemMatcher>> matchers;
    const QString key = extraValue.isEmpty() ? matchesAsString : matchesAsString + QChar(0) + extraValue;
    if (const auto it = matchers.constFind(key); it != matchers.cend())
        return *it;
    if (matchers.size() >= kMaxLists)
        matchers.clear();
    auto matcher = std::make_shared<const ItemMatcher>(normaliseItems(matchesAsString, extraValue));
    matchers.insert(key, matcher);
    return matcher;
}

// False when no item can be in the value (or equal it), told from the value as it stands: a cell or a header with
// a different case or a "#2" after it is ruled out as surely as its normalised value would be.
bool mayMatch(const ItemMatcher &matcher, const QString &value, bool exact)
{
    if (!exact && !matcher.mayHold(value))
        return false; // "OPENING BALANCE" in most lines
    quint64 mask = 0;
    return !latin1ValueMask(value, mask) || matcher.admits(mask); // a character of every item is missing
}

// Match with the list's matcher found.
bool matches(const ItemMatcher &matcher, const QString &value, bool exact, bool startsWith)
{
    if (!mayMatch(matcher, value, exact))
        return false;
    return matcher.test(normaliseValue(value), exact, startsWith);
}

} // namespace

QString TMatchHelper::normalizedValue(const QString &sValue)
{
    return normaliseValue(sValue);
}

bool TMatchHelper::Match(const QString &sValue, const QString &MatchesAsString, bool HasToBeExact, bool HastoStartWith,
                         const QString &ExtraValue)
{
    return matches(*matcherFor(MatchesAsString, ExtraValue), sValue, HasToBeExact, HastoStartWith);
}

int TMatchHelper::MatchList(const QStringList &list, const QString &MatchesAsString, bool HasToBeExact,
                            bool HastoStartWith, const QString &ExtraValue, QStringList *ExcludeList,
                            const QString &NegativeMatch, bool NegativeMatchStart, bool dry)
{
    const std::shared_ptr<const ItemMatcher> matcher = matcherFor(MatchesAsString, ExtraValue);
    const std::shared_ptr<const ItemMatcher> negative = NegativeMatch.isEmpty() ? nullptr
                                                                                : matcherFor(NegativeMatch, QString());
    for (qsizetype i = 0; i < list.size(); ++i) {
        // every test is pure, so the rare one (a keyword matches) goes first, and most headers need no copy
        if (!mayMatch(*matcher, list[i], HasToBeExact))
            continue;
        const QString h = rtl::upperLocale(list[i]);
        if (!matches(*matcher, keyOfHeader(h), HasToBeExact, HastoStartWith))
            continue;
        if (ExcludeList && ExcludeList->contains(h, Qt::CaseInsensitive))
            continue;
        if (negative && matches(*negative, h, false, NegativeMatchStart))
            continue;
        if (ExcludeList && !h.isEmpty() && !dry)
            ExcludeList->append(h);
        return static_cast<int>(i);
    }
    return -1;
}
