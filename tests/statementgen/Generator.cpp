/*
 * Makes synthetic bank statements from a seed, each with the rows a correct reader must find.
 * randomShape draws a Shape, settle drops choices that contradict each other, makeRows builds
 * dated rows with running balances, render writes them as delimited text together with the
 * expected rows and the rows a reader must leave out, and encoded turns the text into bytes.
 * undecidable names shapes that nothing in the file settles. The feature table names each trait of
 * a shape and how to turn it plain. Every random draw comes from an Rng keyed by seed, stream name
 * and index, so changing one part leaves the others' values unchanged.
 */
#include "Generator.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace statementgen {
namespace {

// The SplitMix64 step: the state moves on by a fixed increment and the output is mixed from it, so
// repeated calls on the same state variable give a sequence.
quint64 splitMix(quint64 &state)
{
    quint64 z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A 64-bit FNV-1a hash over the UTF-16 code units. It keys random streams by name and keeps the
// same party's IBAN the same on every row.
quint64 hashText(QStringView text)
{
    quint64 h = 1469598103934665603ull;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

// A random stream of its own for each thing a statement fills: turning one feature off leaves the others' draws.
class Rng
{
public:
    // Seed, stream name and index together set the starting state, so the same triple always gives
    // the same sequence. The index is mixed through its own copy, and a warm-up step follows.
    Rng(quint64 seed, QStringView stream, quint64 index = 0)
    {
        m_state = seed ^ hashText(stream);
        quint64 mixed = index * 0xD1B54A32D192ED03ull + 0x2545F4914F6CDD1Dull;
        m_state ^= splitMix(mixed);
        splitMix(m_state);
    }
    quint64 next() { return splitMix(m_state); }
    // Gives 0 when n is zero or negative, so callers need no guard against a modulo by zero.
    int below(int n) { return n <= 0 ? 0 : int(next() % quint64(n)); }
    // Both ends are included: between(1, 3) is 1 + below(3), which is 1, 2 or 3.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // The top 53 bits become a double in [0, 1). chance(0.25) is true about a quarter of the time,
    // and chance(0) never is.
    bool chance(double p) { return double(next() >> 11) / double(1ull << 53) < p; }
    double real(double lo, double hi) { return lo + (hi - lo) * (double(next() >> 11) / double(1ull << 53)); }
    // An empty list gives an empty string, which the fillers then write as an empty cell or an
    // empty text.
    QString pick(const QStringList &list) { return list.isEmpty() ? QString() : list[below(int(list.size()))]; }
    template <class T>
    T pickOf(const std::vector<T> &list)
    {
        // There is no empty check here, so the vector must hold at least one element.
        return list[size_t(below(int(list.size())))];
    }

private:
    quint64 m_state = 0;
};

// ---- what a statement holds, before it is written ----

enum class Col {
    // One value per column kind. In columnOrder, Amount also stands in for the whole group of
    // money columns the notation calls for.
    OwnAccount,
    Date,
    ValueDate,
    Type,
    Payee,
    Iban,
    Description,
    Category,
    Reference,
    Card,
    Amount,
    Debit,
    Credit,
    Marker,
    Currency,
    Balance,
    Status,
    Time,
    Foreign,
    Check,
    Fee,
    Holder,
};

// render sends Transaction rows to the truth. Every other role goes to the left-out list, with its
// own reason.
enum class RowRole { Transaction, Opening, Closing, Total, Pending, Declined, Zero };

struct Row
{
    RowRole role = RowRole::Transaction;
    Kind kind = Kind::Card;
    QDate date;
    QDate valueDate;
    bool dateEmpty = false; // the first date cell left empty
    qint64 cents = 0;       // signed; for a total row the net, with debits and credits below
    qint64 debitTotal = 0;
    qint64 creditTotal = 0;
    qint64 balance = 0;
    // Cleared for pending, declined and total rows, whose balance cell stays empty.
    bool hasBalance = true;
    // payeeCell is what the file shows. truthPayee is the name a reader should report, and source
    // tells where in the file that name is found.
    QString payeeCell;
    QString description;
    bool spilled = false; // the description holds the separator, unquoted
    QString typeText;
    QString category;
    QString reference;
    QString iban;
    QString card;
    QString truthPayee;
    PayeeSource source = PayeeSource::Column;
    QString check;
    QString time;
    qint64 foreignCents = 0; // 0: paid in the account's own currency
    qint64 feeCents = 0;     // charged beside the amount, not in it
};

struct Column
{
    Col kind;
    QString header;
};

QString pad2(int n)
{
    // Pads only values below 10, so 7 becomes "07" and 2024 stays "2024".
    return n < 10 ? u"0"_s + QString::number(n) : QString::number(n);
}

// An invalid date gives an empty cell. The kanji form always writes the full year with unpadded
// numbers, ignoring shortYear and padded. The compact form with no separator is always yyyymmdd.
// As an example, 2024-03-05 in padded day-month-year with dots is "05.03.2024", and trailingDot
// makes it "05.03.2024.".
QString formatDate(const QDate &d, const DateForm &f, const QStringList &months, int secondsOfDay)
{
    if (!d.isValid())
        return QString();
    QString text;
    const QString year = f.shortYear ? pad2(d.year() % 100) : QString::number(d.year());
    const QString month = f.padded ? pad2(d.month()) : QString::number(d.month());
    const QString day = f.padded ? pad2(d.day()) : QString::number(d.day());
    if (f.kanji) {
        text = QString::number(d.year()) + u"年"_s + QString::number(d.month()) + u"月"_s + QString::number(d.day())
               + u"日"_s;
    } else if (f.monthName) {
        // value() gives an empty name if the vocabulary has fewer than twelve months.
        const QString name = months.value(d.month() - 1);
        if (f.order == DateOrder::MonthDayYear)
            text = name + u' ' + QString::number(d.day()) + u", "_s + year;
        else if (f.order == DateOrder::YearMonthDay)
            text = year + u' ' + name + u' ' + day;
        else if (f.separator == u'-')
            text = day + u'-' + name + u'-' + year;
        else
            text = day + u' ' + name + u' ' + year;
    } else if (f.separator.isNull()) {
        text = QString::number(d.year()) + pad2(d.month()) + pad2(d.day());
    } else {
        const QString s(f.separator);
        switch (f.order) {
        case DateOrder::DayMonthYear:
            text = day + s + month + s + year;
            break;
        case DateOrder::MonthDayYear:
            text = month + s + day + s + year;
            break;
        case DateOrder::YearMonthDay:
            text = year + s + month + s + day;
            break;
        }
        if (f.trailingDot)
            text += u'.';
    }
    if (f.time) {
        // A secondsOfDay of 45296 splits into 12 h (43200 s), 34 min (2040 s) and 56 s, which is
        // written as " 12:34:56".
        const int h = secondsOfDay / 3600, m = (secondsOfDay / 60) % 60, sec = secondsOfDay % 60;
        text += u' ' + pad2(h) + u':' + pad2(m) + u':' + pad2(sec);
    }
    return text;
}

// 123456 cents as "1.234,56" in the country's way; decimals 0 for currencies written in whole units.
QString formatMagnitude(qint64 cents, const Vocabulary &v, const QString &group)
{
    // The cents must be non-negative; callers pass magnitudes. The group is inserted every three
    // digits from the right, so whole 1234567 becomes "1.234.567" with a "." group.
    const qint64 whole = cents / 100;
    const int fraction = int(cents % 100);
    QString digits = QString::number(whole);
    if (!group.isEmpty()) {
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, group);
    }
    // Whole-unit currencies drop the fraction, which their rounded cents keep at zero.
    if (v.decimals == 0)
        return digits;
    return digits + v.decimal + pad2(fraction);
}

bool signBefore(const QString &sign)
{
    // "$12.50", "£12.50", "¥1,234", "Rp150,000.00", "₪ 12.50"; the others follow the number
    static const QStringList before = {u"$"_s, u"£"_s, u"¥"_s, u"Rp"_s, u"₪"_s, u"R"_s};
    return before.contains(sign);
}

// currency 0 writes a bare number, 1 writes the sign or code in `sign`, and 2 writes the
// vocabulary's currency code after the number.
struct AmountStyle
{
    const Vocabulary *v = nullptr;
    QString group; // thousands separator, empty for none
    int currency = 0;
    QString sign; // currency sign or code
};

// The number with its currency and a leading minus when asked.
QString decorated(qint64 magnitude, bool minus, const AmountStyle &style)
{
    QString number = formatMagnitude(magnitude, *style.v, style.group);
    if (style.currency == 1) {
        if (signBefore(style.sign))
            return (minus ? u"-"_s : QString()) + style.sign + (style.sign == u"₪"_s ? u" "_s : QString()) + number;
        return (minus ? u"-"_s : QString()) + number + u' ' + style.sign;
    }
    if (style.currency == 2)
        return (minus ? u"-"_s : QString()) + number + u' ' + style.v->currency;
    return (minus ? u"-"_s : QString()) + number;
}

// With plus set, zero is written with a "+" as well, because only negative cents take the minus
// branch.
QString signedAmount(qint64 cents, const AmountStyle &style, bool plus = false)
{
    if (cents < 0)
        return decorated(-cents, true, style);
    return (plus ? u"+"_s : QString()) + decorated(cents, false, style);
}

// ---- IBANs, cards, references ----

QString ibanFor(const QString &country, const QString &letters, int digits, quint64 key, bool grouped)
{
    // The BBAN digits are drawn from the key alone, so the same key gives the same account number
    // every time.
    quint64 state = key;
    QString bban = letters;
    for (int i = 0; i < digits; ++i)
        bban += QChar(u'0' + int(splitMix(state) % 10));
    if (country.isEmpty())
        return bban;
    // ISO 13616: the country and "00" moved behind the BBAN, letters as 10..35, 98 minus the rest of 97
    const QString moved = bban + country + u"00"_s;
    int rest = 0;
    // Mod 97 is taken digit by digit so the number never overflows. A letter counts as 10..35,
    // which is two decimal digits, so the remainder moves on by 100 instead of 10.
    for (const QChar c : moved) {
        const int value = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A' + 10;
        rest = value >= 10 ? (rest * 100 + value) % 97 : (rest * 10 + value) % 97;
    }
    // The check digits 98 minus the remainder range from 2 to 98, and pad2 keeps them two digits
    // wide, as in "05".
    const QString iban = country + pad2(98 - rest) + bban;
    if (!grouped)
        return iban;
    QString spaced;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        // Groups of four counted from the country code, so "DE89370400440532013000" prints as
        // "DE89 3704 0044 0532 0130 00".
        if (i > 0 && i % 4 == 0)
            spaced += u' ';
        spaced += iban[i];
    }
    return spaced;
}

// The last four digits are always four long, because they are drawn from 1000..9999. One of five
// masks goes in front of them.
QString maskedCard(Rng &rng)
{
    const QString last = QString::number(rng.between(1000, 9999));
    switch (rng.below(5)) {
    case 0:
        return u"4500********"_s + last;
    case 1:
        return u"************"_s + last;
    case 2:
        return u"XXXX XXXX XXXX "_s + last;
    case 3:
        return u"516789******"_s + last;
    default:
        return u"**** "_s + last;
    }
}

QString digitsText(Rng &rng, int count)
{
    // The first digit is 1..9, so the text never starts with a zero. A count of 1 or less gives a
    // single digit.
    QString text = QString::number(rng.between(1, 9));
    while (text.size() < count)
        text += QChar(u'0' + rng.below(10));
    return text;
}

// ---- the shape as the language and its own choices allow ----

bool isPair(Notation n)
{
    return n == Notation::Pair || n == Notation::PairNegative;
}

// Clears choices the file could not show, so each feature a statement is listed with really
// appears in it. It runs before anything is made from the shape.
void settle(Shape &s)
{
    const Vocabulary &v = vocabulary(s.language);
    // Suffix and marker notations need the vocabulary's words, and a language without them falls
    // back to signed amounts.
    if (s.notation == Notation::Suffix && v.suffixes.empty())
        s.notation = Notation::Signed;
    if (s.notation == Notation::Marker && v.markers.empty())
        s.notation = Notation::Signed;
    if (s.dateForm.monthName && v.months.isEmpty())
        s.dateForm = DateForm();
    // Every row needs one text column, so the description column comes back when both text columns
    // are off.
    if (!s.descriptionColumn && !s.payeeColumn)
        s.descriptionColumn = true;
    // A spilled description needs the separator left unquoted, which quoting every cell rules out.
    if (!s.descriptionColumn || s.quoting == Quoting::All)
        s.spill = false;
    if (!s.valueDateColumn)
        s.emptyDates = false;
    if (!isPair(s.notation))
        s.pairZeros = false;
    if (!isPair(s.notation) && s.notation != Notation::Marker)
        s.creditFirst = false;
    // Only a tab-separated statement may carry the .txt name.
    if (s.separator != u'\t')
        s.txtName = false;
    if (!s.statusColumn)
        s.declinedRows = false;
    if (v.check.isEmpty() || !s.header) // a column of a few small numbers is a check column by its name alone
        s.checkColumn = false;
    if (!s.header)
        s.repeatedHeader = false;
    // A single-byte file decides its own encoding, so the window's Western choice applies only to
    // Unicode files.
    const bool single = s.encoding == Encoding::Windows1250 || s.encoding == Encoding::Windows1255
                        || s.encoding == Encoding::Cp932 || s.encoding == Encoding::Windows1252;
    if (single)
        s.westernEncoding = false;
    // The upper bound of 60 matches the 60 dates makeRows draws. The lower bound keeps room for
    // the salary row it may place at index 2.
    s.rows = std::clamp(s.rows, 3, 60);
}

// ---- the rows ----

struct Parties
{
    QString ownIban;
    QString holder;
    QString card;
};

// With a scale of 1000 or more, amounts round to 500 whole units. For example, 12345.0 divided by
// 500 is 24.69, which rounds to 25, giving 12500 units or 1250000 cents. Otherwise amounts round
// to whole units or to cents, and 12.345 becomes llround(1234.5), which is 1235 cents.
qint64 roundedCents(double major, const Vocabulary &v)
{
    if (v.scale >= 1000)
        return qint64(std::llround(major / 500.0)) * 500 * 100;
    if (v.decimals == 0)
        return qint64(std::llround(major)) * 100;
    return qint64(std::llround(major * 100.0));
}

Kind kindAt(Rng &rng)
{
    // The shares out of 100 are: card 38, direct debit 12, transfer out 10, ATM 6, fee 5, salary
    // 7, transfer in 9, refund 7, interest 6.
    const int r = rng.below(100);
    if (r < 38)
        return Kind::Card;
    if (r < 50)
        return Kind::DirectDebit;
    if (r < 60)
        return Kind::TransferOut;
    if (r < 66)
        return Kind::Atm;
    if (r < 71)
        return Kind::Fee;
    if (r < 78)
        return Kind::Salary;
    if (r < 87)
        return Kind::TransferIn;
    if (r < 94)
        return Kind::Refund;
    return Kind::Interest;
}

// Returns a size in the currency's major units before the vocabulary scale is applied. rent is set
// only for the 35% of outgoing transfers that become whole-unit rent.
double magnitude(Kind kind, Rng &rng, bool &rent)
{
    rent = false;
    switch (kind) {
    case Kind::Card:
        return rng.chance(0.85) ? rng.real(2.5, 95) : rng.real(95, 480);
    case Kind::DirectDebit:
        return rng.real(9, 180);
    case Kind::TransferOut:
        if (rng.chance(0.35)) {
            rent = true;
            return std::round(rng.real(550, 1900));
        }
        return rng.real(15, 650);
    case Kind::Atm:
        // ATM withdrawals are multiples of 10, from 20 to 300.
        return 10.0 * rng.between(2, 30);
    case Kind::Fee:
        return rng.real(0.5, 14);
    case Kind::Salary:
        return rng.real(1750, 5400);
    case Kind::TransferIn:
        return rng.real(10, 450);
    case Kind::Refund:
        return rng.real(4, 90);
    case Kind::Interest:
        return rng.real(0.01, 3);
    }
    return 1;
}

// Written as month and year, so March 2024 is "03/2024".
QString monthYear(const QDate &d)
{
    return pad2(d.month()) + u'/' + QString::number(d.year());
}

// A transaction's texts: the party, the label of a row that names none, the description, the type cell.
void fillTexts(Row &row, const Shape &s, const Vocabulary &v, Rng &rng, bool rent, const Parties &parties,
               bool nameInDescription)
{
    const int k = int(row.kind);
    // The draws from rng happen in a fixed order. Adding or moving a draw here changes every later
    // text of the row.
    const QString kindText = rng.pick(v.kindText[k]);
    QString party;
    QString label;
    QString purpose;
    // The city is drawn for every kind, used or not, so later draws do not depend on the kind.
    QString place = rng.pick(v.cities);
    switch (row.kind) {
    case Kind::Card:
        party = rng.pick(v.merchants);
        if (rng.chance(0.3))
            purpose = pad2(row.date.day()) + u'.' + pad2(row.date.month()) + u'.';
        break;
    case Kind::DirectDebit:
        party = rng.pick(v.utilities);
        purpose = rng.pick(v.invoiceWords) + u' ' + digitsText(rng, rng.between(5, 9));
        break;
    case Kind::TransferOut:
        party = rent ? rng.pick(v.landlords) : rng.pick(v.persons);
        purpose = rent ? rng.pick(v.rentWords) + u' ' + monthYear(row.date) : QString();
        break;
    case Kind::Atm:
        label = rng.pick(v.atmLabels);
        break;
    case Kind::Fee:
        label = rng.pick(v.feeLabels);
        break;
    case Kind::Salary:
        party = rng.pick(v.employers);
        purpose = rng.pick(v.salaryWords) + u' ' + monthYear(row.date);
        break;
    case Kind::TransferIn:
        party = rng.pick(v.persons);
        break;
    case Kind::Refund:
        party = rng.pick(v.merchants);
        purpose = rng.pick(v.refundWords) + u' ' + digitsText(rng, 7);
        break;
    case Kind::Interest:
        label = rng.pick(v.interestLabels);
        break;
    }
    const bool breakLine = s.lineBreaks && rng.chance(0.5);
    const QString gap = breakLine ? u"\n"_s : u" "_s;

    if (!party.isEmpty()) {
        row.payeeCell = s.payeeColumn ? party : QString();
        // The party's name goes into the description when there is no payee column, or when
        // nameInDescription holds, so a reader can still find it.
        const bool withName = !s.payeeColumn || nameInDescription;
        if (withName) {
            switch (rng.below(3)) {
            case 0:
                // Layout 0 is the kind word, then the party, then the purpose if any. Layouts 1
                // and 2 use the city for card rows and the purpose otherwise.
                row.description = kindText + gap + party + (purpose.isEmpty() ? QString() : u" "_s + purpose);
                break;
            case 1:
                row.description = party + gap + (row.kind == Kind::Card ? place : purpose);
                break;
            default:
                row.description = kindText + gap + party + u' ' + (row.kind == Kind::Card ? place : purpose);
                break;
            }
        } else {
            // A payee column carries the name, so the description keeps only the kind word and the
            // purpose.
            row.description = purpose.isEmpty() ? kindText : kindText + gap + purpose;
        }
        row.truthPayee = party;
        row.source = s.payeeColumn ? PayeeSource::Column : PayeeSource::Description;
        // a party named only in the payee column, its description left empty by the bank
        if (s.emptyCells && s.payeeColumn && rng.chance(0.25))
            row.description.clear();
        // the bank left the payee cell empty where the description names the party
        else if (s.emptyCells && s.payeeColumn && s.descriptionColumn && withName && rng.chance(0.25)) {
            row.payeeCell.clear();
            row.source = PayeeSource::Description;
        }
    } else {
        // ATM, fee and interest rows name no party. Their label stands as the payee, and an ATM
        // row adds the city.
        row.description = label + (row.kind == Kind::Atm ? gap + place : QString());
        row.truthPayee = label;
        row.source = PayeeSource::Label;
        // With no description column, the label has to go in the payee cell or the row would show
        // no text at all.
        if (!s.descriptionColumn)
            row.payeeCell = label;
    }
    if (!s.descriptionColumn)
        row.description.clear();
    // Trimming removes the gap left by an empty purpose. For example, layout 1 with no purpose
    // gives "party " and ends as "party".
    row.description = row.description.trimmed();

    // an unquoted separator in the last column: the text runs on into cells of its own
    if (s.spill && rng.chance(0.3) && !row.description.isEmpty() && !row.description.contains(u'"')
        && !row.description.section(u'\n', 0, 0).contains(s.separator)) {
        // Everything after the first line is dropped. The separator and the city are added, and
        // the cell is later written raw, so the city lands in a cell of its own.
        const QString head = row.description.section(u'\n', 0, 0);
        row.description = head + s.separator + u' ' + place;
        row.description.replace(u'\n', u' ');
        row.spilled = true;
    }
    const QStringList codes = v.kindCode[k];
    row.typeText = !codes.isEmpty() && rng.chance(0.5) ? rng.pick(codes) : v.kindText[k].value(0);
    // Card rows take one of the first four categories, direct debits and ATM take index 4, salary
    // and interest 5, fees 7, and the remaining kinds 6. A short list gives an empty category.
    row.category = v.categories.value(row.kind == Kind::Card                                   ? rng.below(4)
                                      : row.kind == Kind::DirectDebit || row.kind == Kind::Atm ? 4
                                      : row.kind == Kind::Salary || row.kind == Kind::Interest ? 5
                                      : row.kind == Kind::Fee                                  ? 7
                                                                                               : 6);
    row.reference = rng.chance(0.8) ? digitsText(rng, rng.between(10, 20)) : u"TRX"_s + digitsText(rng, 9);
    // The IBAN is keyed by the party's name, so the same party has the same IBAN on every row.
    // Card rows get one only 30% of the time.
    if (!party.isEmpty() && (row.kind != Kind::Card || rng.chance(0.3)))
        row.iban = ibanFor(v.ibanCountry, v.bbanLetters, v.bbanLength, hashText(party), rng.chance(0.3));
    const bool cardRow = row.kind == Kind::Card || row.kind == Kind::Atm || row.kind == Kind::Refund;
    // A card statement shows the card on every row; other statements show it only on card, ATM and
    // refund rows.
    row.card = (s.family == Family::Card || cardRow) ? parties.card : QString();
    if (s.emptyCells && rng.chance(0.3)) {
        row.category.clear();
        row.reference.clear();
    }
}

// ---- the lines ----

QString quoted(const QString &cell)
{
    QString text = cell;
    // Inner quotes are doubled, so a"b is written as "a""b".
    text.replace(u'"', u"\"\""_s);
    return u'"' + text + u'"';
}

struct Writer
{
    const Shape &s;
    QStringList lines;

    // numeric: an amount or date, left unquoted by banks that quote their texts
    QString cell(const QString &text, bool numeric, bool raw = false) const
    {
        // A raw cell goes out as it is, even when it holds the separator; that is how a spilled
        // description splits.
        if (raw)
            return text;
        const bool needs = text.contains(s.separator) || text.contains(u'"') || text.contains(u'\n');
        // With Text quoting, only non-empty text cells are quoted, so empty cells and numbers stay
        // bare.
        if (needs || s.quoting == Quoting::All || (s.quoting == Quoting::Text && !numeric && !text.isEmpty()))
            return quoted(text);
        return text;
    }
    void line(const QStringList &cells)
    {
        // A trailing separator adds one empty cell to the end of every line written through
        // line().
        lines << (s.trailingSeparator ? cells.join(s.separator) + s.separator : cells.join(s.separator));
    }
};

// Decides whether a cell counts as a number, both for quoting under Text and for padding to the
// right or to the left.
bool numericColumn(Col c)
{
    switch (c) {
    case Col::Date:
    case Col::ValueDate:
    case Col::Amount:
    case Col::Debit:
    case Col::Credit:
    case Col::Balance:
    case Col::Time:
    case Col::Foreign:
    case Col::Check:
    case Col::Fee:
        return true;
    default:
        return false;
    }
}

// The columns come in the family's order, with Amount standing for the notation's money columns.
// Time, check, foreign, fee and holder columns are then placed relative to the money and date
// columns.
std::vector<Col> columnOrder(const Shape &s)
{
    std::vector<Col> money;
    if (isPair(s.notation))
        money = s.creditFirst ? std::vector<Col>{Col::Credit, Col::Debit} : std::vector<Col>{Col::Debit, Col::Credit};
    else if (s.notation == Notation::Marker)
        money = s.creditFirst ? std::vector<Col>{Col::Marker, Col::Amount} : std::vector<Col>{Col::Amount, Col::Marker};
    else
        money = {Col::Amount};
    // Money stands for the money columns
    const Col Money = Col::Amount;
    std::vector<Col> order;
    switch (s.family) {
    case Family::DateFirst:
        order = {Col::OwnAccount, Col::Date,        Col::ValueDate, Col::Type,      Col::Payee,
                 Col::Iban,       Col::Description, Col::Category,  Col::Reference, Col::Card,
                 Money,           Col::Currency,    Col::Balance,   Col::Status};
        break;
    case Family::AccountFirst:
        order = {Col::OwnAccount,  Col::Date,     Col::ValueDate, Col::Payee,   Col::Iban,
                 Col::Description, Money,         Col::Currency,  Col::Balance, Col::Type,
                 Col::Reference,   Col::Category, Col::Status,    Col::Card};
        break;
    case Family::MoneyEarly:
        order = {Col::Date,        Col::Status,    Money,     Col::Currency,  Col::Balance,
                 Col::Description, Col::Payee,     Col::Iban, Col::Reference, Col::Category,
                 Col::Type,        Col::ValueDate, Col::Card, Col::OwnAccount};
        break;
    case Family::Card:
        order = {Col::Date, Col::ValueDate, Col::Card,   Col::Reference, Col::Description, Col::Payee, Col::Category,
                 Money,     Col::Currency,  Col::Status, Col::Balance,   Col::Type,        Col::Iban,  Col::OwnAccount};
        break;
    }
    std::vector<Col> result;
    for (const Col c : order) {
        bool present = true;
        switch (c) {
        case Col::OwnAccount:
            present = s.ownAccountColumn;
            break;
        case Col::ValueDate:
            present = s.valueDateColumn;
            break;
        case Col::Type:
            present = s.typeColumn;
            break;
        case Col::Payee:
            present = s.payeeColumn;
            break;
        case Col::Iban:
            present = s.ibanColumn;
            break;
        case Col::Description:
            // A spilled description is left out here and appended last, so its extra cell runs
            // past the end of the row.
            present = s.descriptionColumn && !s.spill;
            break;
        case Col::Category:
            present = s.categoryColumn;
            break;
        case Col::Reference:
            present = s.referenceColumn;
            break;
        case Col::Card:
            present = s.cardColumn;
            break;
        case Col::Currency:
            present = s.currencyColumn;
            break;
        case Col::Balance:
            present = s.balance;
            break;
        case Col::Status:
            present = s.statusColumn;
            break;
        default:
            break;
        }
        if (!present)
            continue;
        if (c == Money)
            result.insert(result.end(), money.begin(), money.end());
        else
            result.push_back(c);
    }
    if (s.timeColumn) {
        // Every family lists Date and nothing removes it, so the time column always has a date
        // column to follow.
        const auto date = std::find(result.begin(), result.end(), Col::Date);
        result.insert(date + 1, Col::Time);
    }
    const auto isMoney = [](Col c) {
        return c == Col::Amount || c == Col::Debit || c == Col::Credit || c == Col::Marker;
    };
    if (s.checkColumn || s.foreignAmount) {
        // The check column goes just before the first money column, and at++ keeps the insertion
        // point behind it. The foreign column goes after the whole run of money columns.
        qsizetype at = std::find_if(result.begin(), result.end(), isMoney) - result.begin();
        if (s.checkColumn)
            result.insert(result.begin() + at++, Col::Check);
        while (at < qsizetype(result.size()) && isMoney(result[size_t(at)]))
            ++at;
        if (s.foreignAmount)
            result.insert(result.begin() + at, Col::Foreign);
    }
    if (s.feeColumn) {
        // The fee column follows the money columns and any foreign column.
        qsizetype at = std::find_if(result.begin(), result.end(), isMoney) - result.begin();
        while (at < qsizetype(result.size()) && (isMoney(result[size_t(at)]) || result[size_t(at)] == Col::Foreign))
            ++at;
        result.insert(result.begin() + at, Col::Fee);
    }
    if (s.holderColumn) {
        const auto own = std::find(result.begin(), result.end(), Col::OwnAccount);
        // The holder column follows the own-account column, or comes first when there is none.
        result.insert(own == result.end() ? result.begin() : own + 1, Col::Holder);
    }
    if (s.spill) // the text that runs on stands last
        result.push_back(Col::Description);
    return result;
}

QStringList headerChoices(const Vocabulary &v, Col c)
{
    switch (c) {
    case Col::OwnAccount:
        return v.ownAccount;
    case Col::Date:
        return v.date;
    case Col::ValueDate:
        return v.valueDate;
    case Col::Type:
        return v.type;
    case Col::Payee:
        return v.payee;
    case Col::Iban:
        return v.iban;
    case Col::Description:
        return v.description;
    case Col::Category:
        return v.category;
    case Col::Reference:
        return v.reference;
    case Col::Card:
        return v.card;
    case Col::Amount:
        return v.amount;
    case Col::Debit:
        return v.debit;
    case Col::Credit:
        return v.credit;
    case Col::Marker:
        return v.marker;
    case Col::Currency:
        // A vocabulary without currency column headers names the column by its currency code.
        return v.currencyColumn.isEmpty() ? QStringList{v.currency} : v.currencyColumn;
    case Col::Balance:
        return v.balance;
    case Col::Status:
        return v.status;
    case Col::Time:
        return v.time;
    case Col::Foreign:
        return v.foreignAmount;
    case Col::Check:
        return v.check;
    case Col::Fee:
        return v.fee;
    case Col::Holder:
        return v.holder;
    }
    return {};
}

std::vector<Column> columns(const Shape &s, const Vocabulary &v)
{
    std::vector<Column> result;
    QStringList used;
    for (const Col c : columnOrder(s)) {
        // Each column kind has its own header stream, so a header's name does not depend on which
        // other columns the shape has.
        Rng rng(s.seed, u"header", quint64(c));
        QStringList choices = headerChoices(v, c);
        QString name = rng.pick(choices);
        // a bank names each column once
        for (int tries = 0; used.contains(name, Qt::CaseInsensitive) && tries < choices.size(); ++tries)
            name = choices[(choices.indexOf(name) + 1) % choices.size()];
        if (used.contains(name, Qt::CaseInsensitive))
            name += u" 2"_s;
        used << name;
        result.push_back({c, name});
    }
    return result;
}

struct Made
{
    std::vector<Row> rows; // in file order
    Parties parties;
    qint64 opening = 0;
    qint64 closing = 0;
    QDate first, last;
};

// Pending card payments at the newest end, without a balance: the bank has not booked them.
void appendPending(std::vector<Row> &rows, const Shape &s, const Vocabulary &v, const Made &made,
                   bool nameInDescription)
{
    // Pending rows exist only when a status column can mark them.
    if (!s.statusColumn)
        return;
    Rng specialRng(s.seed, u"pending");
    const int count = specialRng.between(1, 3);
    for (int i = 0; i < count; ++i) {
        Rng rng(s.seed, u"pending", quint64(i + 1));
        Row r;
        r.role = RowRole::Pending;
        r.kind = rng.chance(0.8) ? Kind::Card : Kind::DirectDebit;
        // Pending rows fall on the last transaction day or up to two days after it. They are
        // always debits of at least 100 cents.
        r.date = made.last.addDays(rng.between(0, 2));
        bool rent = false;
        r.cents = -std::max<qint64>(roundedCents(magnitude(r.kind, rng, rent) * v.scale, v), 100);
        fillTexts(r, s, v, rng, rent, made.parties, nameInDescription);
        r.valueDate = r.date;
        r.hasBalance = false;
        rows.push_back(r);
    }
    if (s.declinedRows) {
        Rng rng(s.seed, u"declined");
        Row r;
        r.role = RowRole::Declined;
        r.kind = Kind::Card;
        // The declined row falls up to three days before the last day, so it lands among the
        // booked rows' dates.
        r.date = made.last.addDays(-rng.between(0, 3));
        bool rent = false;
        r.cents = -std::max<qint64>(roundedCents(magnitude(r.kind, rng, rent) * v.scale, v), 100);
        fillTexts(r, s, v, rng, rent, made.parties, nameInDescription);
        r.valueDate = r.date;
        r.hasBalance = false;
        rows.push_back(r);
    }
}

// What a few rows carry besides: a check number, a time of day, the amount in a card payment's own currency.
void addExtras(std::vector<Row> &transactions, const Shape &s)
{
    for (size_t i = 0; i < transactions.size(); ++i) {
        Row &row = transactions[i];
        // The extras are drawn per transaction index, so the extras of row 3 stay the same when
        // another column is turned off.
        Rng rng(s.seed, u"extra", quint64(i));
        if (s.checkColumn && row.kind == Kind::TransferOut && rng.chance(0.6))
            row.check = QString::number(1001 + int(i) * 3 + rng.below(3));
        // A time is drawn for every row whether or not a time column exists, so the draws after it
        // stay in step.
        row.time = pad2(rng.between(6, 22)) + u':' + pad2(rng.below(60)) + u':' + pad2(rng.below(60));
        if (s.foreignAmount && row.kind == Kind::Card && rng.chance(0.4))
            row.foreignCents = qint64(std::llround(double(row.cents) * rng.real(0.85, 1.25)));
        Rng feeRng(s.seed, u"fee", quint64(i));
        if (s.feeColumn && (row.kind == Kind::Card || row.kind == Kind::Atm) && feeRng.chance(0.25))
            row.feeCents = std::max<qint64>(1, -row.cents / 50);
    }
}

// Rows of 0.00 among the others: a card checked by a shop, a fee waived.
void insertZeroRows(std::vector<Row> &rows, const Shape &s, const Vocabulary &v, const Parties &parties,
                    bool nameInDescription)
{
    if (!s.zeroRows)
        return;
    Rng count(s.seed, u"zero");
    const int n = count.between(1, 2);
    for (int k = 0; k < n; ++k) {
        Rng rng(s.seed, u"zero", quint64(k + 1));
        // The zero row is inserted before the row at `at`. A second zero row may land above the
        // first one, whose cents are 0, so the balance still matches.
        size_t at = size_t(rng.below(int(rows.size())));
        Row r;
        r.role = RowRole::Zero;
        r.kind = Kind::Card;
        r.date = rows[at].date;
        r.valueDate = r.date;
        // The balance before a row is its balance minus its own amount. For example, a row of
        // -1200 with a balance of 5000 gives 6200.
        r.balance = rows[at].balance - rows[at].cents; // before the row it stands above
        bool rent = false;
        fillTexts(r, s, v, rng, rent, parties, nameInDescription);
        // fillTexts does not touch cents, so the zero is set after it without changing the row's
        // texts.
        r.cents = 0;
        rows.insert(rows.begin() + qsizetype(at), r);
    }
}

Made makeRows(const Shape &s, const Vocabulary &v)
{
    Made made;
    Rng partyRng(s.seed, u"parties");
    made.parties.ownIban = ibanFor(v.ibanCountry.isEmpty() ? QString() : v.ibanCountry, v.bbanLetters, v.bbanLength,
                                   partyRng.next(), partyRng.chance(0.4));
    made.parties.holder = partyRng.pick(v.persons);
    made.parties.card = maskedCard(partyRng);

    // dates: a month's days, sorted; the first rows of a longer statement are the same days
    Rng dateRng(s.seed, u"dates");
    const int year = dateRng.between(2022, 2025);
    const int month = dateRng.between(1, 12);
    const int startDay = dateRng.between(1, 20);
    const int span = dateRng.between(12, 40);
    std::vector<QDate> dates;
    // All 60 dates are drawn every time, so a statement with more rows shares its first draws with
    // a shorter one.
    for (int i = 0; i < 60; ++i) {
        if (s.earlyDays)
            dates.push_back(QDate(year, month, dateRng.between(1, 12)));
        else
            dates.push_back(QDate(year, month, startDay).addDays(dateRng.between(0, span)));
    }
    // Taking the first s.rows dates and then sorting them puts the transactions in date order,
    // oldest first.
    std::vector<QDate> taken(dates.begin(), dates.begin() + s.rows);
    std::sort(taken.begin(), taken.end());

    std::vector<Row> transactions;
    for (int i = 0; i < s.rows; ++i) {
        Rng rng(s.seed, u"row", quint64(i));
        Row row;
        row.kind = kindAt(rng);
        row.date = taken[size_t(i)];
        transactions.push_back(row);
    }
    // a month of an account has money in and money out
    const auto income = [](const Row &r) { return isIncome(r.kind); };
    // With no income row, row min(rows-1, 2) becomes a salary. With only income rows, the first
    // becomes a card payment.
    if (std::none_of(transactions.begin(), transactions.end(), income))
        transactions[size_t(std::min(s.rows - 1, 2))].kind = Kind::Salary;
    if (std::all_of(transactions.begin(), transactions.end(), income))
        transactions[0].kind = Kind::Card;
    // Without a header, or in Hebrew, a reader has no column name to find the payee by, so the
    // name is also written into the description.
    const bool nameInDescription = !s.header || s.language == Language::He;
    for (int i = 0; i < s.rows; ++i) {
        Row &row = transactions[size_t(i)];
        // Amounts, texts and value dates each come from their own stream per row, so turning off a
        // text feature leaves every amount unchanged.
        Rng rng(s.seed, u"amount", quint64(i));
        bool rent = false;
        const double major = magnitude(row.kind, rng, rent) * v.scale;
        // Every amount is at least one cent, or one whole unit for whole-unit currencies, so no
        // transaction is zero.
        qint64 cents = std::max<qint64>(roundedCents(major, v), v.decimals == 0 ? 100 : 1);
        row.cents = isIncome(row.kind) ? cents : -cents;
        Rng textRng(s.seed, u"text", quint64(i));
        fillTexts(row, s, v, textRng, rent, made.parties, nameInDescription);
        Rng dayRng(s.seed, u"value", quint64(i));
        row.valueDate = row.kind == Kind::Card ? row.date.addDays(dayRng.between(0, 2)) : row.date;
        // An empty first date makes the truth fall back to the value date, so only shapes with a
        // value date column get these rows.
        if (s.emptyDates && dayRng.chance(0.25))
            row.dateEmpty = true;
    }

    addExtras(transactions, s);
    Rng balanceRng(s.seed, u"balance");
    made.opening = roundedCents(balanceRng.real(300, 6000) * v.scale, v);
    qint64 running = made.opening;
    for (Row &row : transactions) {
        running += row.cents - row.feeCents; // the fee leaves the account beside the amount
        row.balance = running;
    }
    // `booked` adds the zero rows, while `transactions` stays as it is for the first and last
    // dates and for the totals.
    std::vector<Row> booked = transactions;
    insertZeroRows(booked, s, v, made.parties, nameInDescription);
    made.closing = running;
    // The transactions are sorted, so front and back are the earliest and latest dates before any
    // reversal.
    made.first = transactions.front().date;
    made.last = transactions.back().date;

    std::vector<Row> rows;
    Rng specialRng(s.seed, u"special");
    if (s.openingRow) {
        Row r;
        r.role = RowRole::Opening;
        r.date = made.first;
        r.valueDate = made.first;
        r.cents = made.opening;
        r.balance = made.opening;
        r.description = specialRng.pick(v.opening);
        rows.push_back(r);
    }
    rows.insert(rows.end(), booked.begin(), booked.end());
    appendPending(rows, s, v, made, nameInDescription);
    if (s.closingRow) {
        Row r;
        r.role = RowRole::Closing;
        r.date = made.last;
        r.valueDate = made.last;
        r.cents = made.closing;
        r.balance = made.closing;
        r.description = specialRng.pick(v.closing);
        rows.push_back(r);
    }
    // Reversing happens before the total row is added, so the total row stays last in either
    // order.
    if (s.newestFirst)
        std::reverse(rows.begin(), rows.end());
    if (s.totalRow) {
        Row r;
        r.role = RowRole::Total;
        // The totals count only real transactions, so opening, closing, pending and zero rows are
        // never part of them. debitTotal keeps its negative sign.
        for (const Row &t : transactions) {
            r.cents += t.cents;
            (t.cents < 0 ? r.debitTotal : r.creditTotal) += t.cents;
        }
        r.description = specialRng.pick(v.totals);
        if (specialRng.chance(0.5)) { // dated on the last day, as some banks write it
            r.date = made.last;
            r.valueDate = made.last;
        }
        r.hasBalance = false;
        rows.push_back(r);
    }
    made.rows = rows;
    return made;
}

QString markerWord(const std::pair<QString, QString> &words, bool out)
{
    return out ? words.first : words.second;
}

struct Rendered
{
    QString text;
    std::vector<TruthRow> truth;
    std::vector<LeftOutRow> leftOut;
};

Rendered render(const Shape &s, const Vocabulary &v, const Made &made)
{
    Rendered out;
    Writer w{s, {}};
    // The style draws happen in a fixed order. A new draw belongs after the existing ones, or
    // every statement's group, sign and markers change.
    Rng styleRng(s.seed, u"style");
    AmountStyle style;
    style.v = &v;
    style.group = s.thousands ? styleRng.pick(v.thousands) : QString();
    style.currency = s.currencyInAmount;
    style.sign = styleRng.pick(v.currencySigns);
    // A vocabulary with no marker or suffix pairs falls back to D/C and DR/CR. The first word of
    // each pair stands for money out.
    const auto markers = v.markers.empty() ? std::pair<QString, QString>{u"D"_s, u"C"_s} : styleRng.pickOf(v.markers);
    const auto suffixes = v.suffixes.empty() ? std::pair<QString, QString>{u"DR"_s, u"CR"_s}
                                             : styleRng.pickOf(v.suffixes);
    const bool suffixSpace = styleRng.chance(0.75);
    // The zero text never has a group, so it is "0,00" or "0.00" by the vocabulary's decimal mark,
    // or "0" for whole units.
    const QString zero = formatMagnitude(0, v, QString());
    const std::vector<Column> cols = columns(s, v);
    const QString statusBooked = styleRng.pick(v.booked);
    const QString pendingWord = styleRng.pick(v.pending);

    // A minus after the number. When the currency follows the number, the minus goes before the
    // last space, so "12,50 EUR" becomes "12,50- EUR". A sign written in front gives "$12.50-".
    const auto trailingMinus = [&](qint64 magnitude) {
        QString text = decorated(magnitude, false, style);
        if (style.currency != 0 && !signBefore(style.sign)) // "12,50- EUR"
            text.insert(text.lastIndexOf(u' '), u'-');
        else
            text += u'-';
        return text;
    };
    // Each notation writes the sign in its own way. Suffix gives "12.50 DR" or "12.50 CR",
    // CreditSuffix marks only credits, and Parentheses wraps debits. Pair and marker notations
    // fall to the default and write only the magnitude, because their column or marker tells the
    // side.
    auto amountText = [&](qint64 cents) -> QString {
        const qint64 m = cents < 0 ? -cents : cents;
        switch (s.notation) {
        case Notation::Signed:
            return signedAmount(cents, style);
        case Notation::SignedPlus:
            return signedAmount(cents, style, true);
        case Notation::Suffix:
            return decorated(m, false, style) + (suffixSpace ? u" "_s : QString())
                   + (cents < 0 ? suffixes.first : suffixes.second);
        case Notation::CreditSuffix:
            return cents < 0 ? decorated(m, false, style)
                             : decorated(m, false, style) + (suffixSpace ? u" "_s : QString()) + suffixes.second;
        case Notation::Parentheses:
            return cents < 0 ? u"("_s + decorated(m, false, style) + u")"_s : decorated(m, false, style);
        case Notation::TrailingMinus: // "12,50-", "12,50- EUR"
            if (cents >= 0)
                return decorated(m, false, style);
            return trailingMinus(m);
        default:
            return decorated(m, false, style);
        }
    };
    // A balance carries a minus sign unless the notation is parentheses or a trailing minus, which
    // balances share with amounts.
    auto balanceText = [&](qint64 cents) -> QString {
        if (s.notation == Notation::Parentheses && cents < 0)
            return u"("_s + decorated(-cents, false, style) + u")"_s;
        if (s.notation == Notation::TrailingMinus && cents < 0)
            return trailingMinus(-cents);
        return signedAmount(cents, style);
    };

    if (s.excelSepLine)
        w.lines << u"sep="_s + s.separator;
    // preamble
    Rng pre(s.seed, u"preamble");
    const DateForm &f = s.dateForm;
    // The time of day comes from its own stream, keyed by the day and a salt, and falls between
    // 07:00 and 21:00. Every row cell uses salt 0, so the same date always shows the same time.
    auto dateText = [&](const QDate &d, int salt) {
        Rng t(s.seed, u"time", quint64(d.toJulianDay()) * 7 + quint64(salt));
        return formatDate(d, f, v.months, t.between(7 * 3600, 21 * 3600));
    };
    const QString period = dateText(made.first, 1) + u" - "_s + dateText(made.last, 2);
    auto pair = [&](const QString &label, const QString &value, bool numeric = false) {
        w.line({w.cell(label, false), w.cell(value, numeric)});
    };
    switch (s.preamble) {
    case Preamble::None:
        break;
    case Preamble::Title:
        w.line({w.cell(pre.pick(v.title) + u' ' + made.parties.ownIban, false)});
        if (pre.chance(0.5))
            w.lines << QString();
        break;
    case Preamble::Account:
        pair(pre.pick(v.holderLabel), made.parties.holder);
        pair(pre.pick(v.accountLabel), made.parties.ownIban);
        pair(pre.pick(v.periodLabel), period);
        if (pre.chance(0.4))
            pair(pre.pick(v.closing), balanceText(made.closing), true);
        w.lines << QString();
        break;
    case Preamble::Summary: {
        // The summary counts only transaction rows; debits stay negative and are written as signed
        // balances.
        qint64 debits = 0, credits = 0;
        for (const Row &r : made.rows)
            if (r.role == RowRole::Transaction)
                (r.cents < 0 ? debits : credits) += r.cents;
        w.line({w.cell(pre.pick(v.description), false), QString(), w.cell(pre.pick(v.amount), false)});
        w.line({w.cell(pre.pick(v.opening) + u' ' + dateText(made.first, 3), false), QString(),
                w.cell(balanceText(made.opening), true)});
        w.line({w.cell(pre.pick(v.totals) + u' ' + v.credit.value(0), false), QString(),
                w.cell(balanceText(credits), true)});
        w.line({w.cell(pre.pick(v.totals) + u' ' + v.debit.value(0), false), QString(),
                w.cell(balanceText(debits), true)});
        w.line({w.cell(pre.pick(v.closing) + u' ' + dateText(made.last, 4), false), QString(),
                w.cell(balanceText(made.closing), true)});
        w.lines << QString();
        break;
    }
    case Preamble::Long:
        w.line({w.cell(pre.pick(v.title), false)});
        w.lines << QString();
        pair(pre.pick(v.holderLabel), made.parties.holder);
        w.line({QString(), w.cell(pre.pick(v.cities), false)});
        pair(pre.pick(v.accountLabel), made.parties.ownIban);
        pair(v.currencyColumn.value(0, v.currency), v.currency);
        pair(pre.pick(v.periodLabel), period);
        pair(pre.pick(v.opening), balanceText(made.opening), true);
        pair(pre.pick(v.closing), balanceText(made.closing), true);
        pair(pre.pick(v.createdLabel), dateText(made.last.addDays(1), 5));
        w.lines << QString();
        if (pre.chance(0.5))
            w.lines << QString();
        break;
    }

    // Header cells are built even without a header line, because the repeated header reuses them.
    QStringList headerCells;
    for (const Column &c : cols)
        headerCells << w.cell(s.upperHeader ? c.header.toUpper() : c.header, false);
    if (s.header)
        w.line(headerCells);

    const QString declinedWord = styleRng.pick(v.declined);
    for (size_t index = 0; index < made.rows.size(); ++index) {
        const Row &row = made.rows[index];
        if (index > 0) {
            Rng gap(s.seed, u"gap", index);
            // The repeated header stands before the row at the middle index, as at a page break.
            if (s.repeatedHeader && index == made.rows.size() / 2) // a page break of the bank's
                w.line(headerCells);
            else if (s.blankLines && gap.chance(0.2)) // empty, or the separators of a spreadsheet's empty row
                w.lines << (gap.chance(0.5) ? QString() : QString(qsizetype(cols.size()) - 1, s.separator));
        }
        // Keyed by the row's date and the low 16 bits of its cents, this stream decides only
        // whether the row is ragged.
        Rng rowRng(s.seed, u"cells", quint64(row.date.toJulianDay()) * 131 + quint64(row.cents & 0xFFFF));
        QStringList cells;
        const bool special = row.role == RowRole::Opening || row.role == RowRole::Closing || row.role == RowRole::Total;
        for (const Column &c : cols) {
            QString text;
            bool raw = false;
            switch (c.kind) {
            case Col::OwnAccount:
                text = made.parties.ownIban;
                break;
            case Col::Date:
                text = row.dateEmpty ? QString() : dateText(row.date, 0);
                break;
            case Col::ValueDate:
                text = dateText(row.valueDate, 0);
                break;
            case Col::Type:
                text = special ? QString() : row.typeText;
                break;
            case Col::Payee:
                // Opening, closing and total rows with no description column put their label in
                // the payee cell.
                text = special && !s.descriptionColumn ? row.description : row.payeeCell;
                break;
            case Col::Iban:
                text = special ? QString() : row.iban;
                break;
            case Col::Description:
                text = row.description;
                raw = row.spilled;
                break;
            case Col::Category:
                text = special ? QString() : row.category;
                break;
            case Col::Reference:
                text = special ? QString() : row.reference;
                break;
            case Col::Card:
                text = special ? QString() : row.card;
                break;
            case Col::Amount:
                // With a balance column, opening and closing rows show their amount only as a
                // balance. A total row always shows its net.
                if (row.role == RowRole::Total || !special || !s.balance)
                    text = amountText(row.cents);
                break;
            case Col::Debit:
                if (row.role == RowRole::Total) {
                    // debitTotal is negative, so negating it gives the magnitude. PairNegative
                    // then writes the debit column with a minus.
                    text = decorated(-row.debitTotal, s.notation == Notation::PairNegative, style);
                } else if (row.role == RowRole::Zero) {
                    text = zero;
                } else if ((!special || !s.balance) && row.cents < 0) {
                    // Debits go in the debit column as magnitudes. pairZeros fills the unused side
                    // with zero.
                    text = decorated(-row.cents, s.notation == Notation::PairNegative, style);
                } else if (s.pairZeros && (!special || !s.balance)) {
                    text = zero;
                }
                break;
            case Col::Credit:
                if (row.role == RowRole::Total)
                    text = decorated(row.creditTotal, false, style);
                else if ((!special || !s.balance) && row.cents > 0)
                    text = decorated(row.cents, false, style);
                else if (s.pairZeros && (!special || !s.balance))
                    text = zero;
                break;
            case Col::Marker:
                if (row.role == RowRole::Total)
                    text = QString();
                else if (!special || !s.balance)
                    text = markerWord(markers, row.cents < 0);
                break;
            case Col::Currency:
                text = v.currency;
                break;
            case Col::Balance:
                if (row.hasBalance)
                    text = balanceText(row.balance);
                break;
            case Col::Status:
                text = row.role == RowRole::Pending    ? pendingWord
                       : row.role == RowRole::Declined ? declinedWord
                       : special                       ? QString()
                                                       : statusBooked;
                break;
            case Col::Time:
                text = special ? QString() : row.time;
                break;
            case Col::Foreign:
                if (!special && row.foreignCents != 0)
                    text = (row.foreignCents < 0 ? u"-"_s : QString())
                           + formatMagnitude(row.foreignCents < 0 ? -row.foreignCents : row.foreignCents, v, QString());
                break;
            case Col::Check:
                text = special ? QString() : row.check;
                break;
            case Col::Fee:
                if (!special)
                    text = formatMagnitude(row.feeCents, v, QString());
                break;
            case Col::Holder:
                text = made.parties.holder;
                break;
            }
            // Cells holding a line break are not padded, so the quoted break is not pushed out of
            // place.
            if (s.paddedCells && !raw && !text.contains(u'\n'))
                text = numericColumn(c.kind) ? text.rightJustified(14)
                                             : text.leftJustified(c.kind == Col::Description ? 40 : 22);
            cells << w.cell(text, numericColumn(c.kind), raw);
        }
        if (s.ragged && rowRng.chance(0.5)) {
            // Only trailing empty cells are removed, and at least one cell stays, so a row never
            // becomes an empty line.
            while (cells.size() > 1 && cells.last().isEmpty())
                cells.removeLast();
        }
        w.line(cells);

        switch (row.role) {
        case RowRole::Transaction:
            // An empty first date is reported by its value date. The other date is reported only
            // when a value date column shows it.
            out.truth.push_back({row.dateEmpty ? row.valueDate : row.date, s.valueDateColumn ? row.valueDate : QDate(),
                                 row.cents, row.truthPayee, row.source, row.check});
            break;
        case RowRole::Opening:
            out.leftOut.push_back({u"opening"_s, row.date, row.cents});
            break;
        case RowRole::Closing:
            out.leftOut.push_back({u"closing"_s, row.date, row.cents});
            break;
        case RowRole::Total:
            out.leftOut.push_back({u"total"_s, row.date, row.cents});
            // With debit and credit columns, the total row's two sums can each look like an
            // amount, so all three numbers are listed as left out.
            if (isPair(s.notation)) {
                out.leftOut.push_back({u"total"_s, row.date, row.debitTotal});
                out.leftOut.push_back({u"total"_s, row.date, row.creditTotal});
            }
            break;
        case RowRole::Pending:
            out.leftOut.push_back({u"pending"_s, row.date, row.cents});
            break;
        case RowRole::Declined:
            out.leftOut.push_back({u"declined"_s, row.date, row.cents});
            break;
        case RowRole::Zero:
            out.leftOut.push_back({u"zero"_s, row.date, 0});
            break;
        }
    }

    Rng post(s.seed, u"trailer");
    switch (s.trailer) {
    case Trailer::None:
        break;
    case Trailer::Closing:
        w.lines << QString();
        w.line({w.cell(post.pick(v.closing), false), QString(), w.cell(balanceText(made.closing), true)});
        break;
    case Trailer::Totals: {
        qint64 debits = 0, credits = 0;
        // Like the summary preamble, the totals trailer counts only transaction rows.
        for (const Row &r : made.rows)
            if (r.role == RowRole::Transaction)
                (r.cents < 0 ? debits : credits) += r.cents;
        if (post.chance(0.5))
            w.lines << QString();
        w.line({w.cell(post.pick(v.totals), false), w.cell(balanceText(debits), true),
                w.cell(balanceText(credits), true)});
        break;
    }
    case Trailer::Notes:
        w.lines << QString();
        w.line({w.cell(post.pick(v.notes), false)});
        w.line({w.cell(post.pick(v.createdLabel) + u' ' + dateText(made.last.addDays(2), 6) + u" 09:41"_s, false)});
        break;
    }

    const QString eol = s.crlf ? u"\r\n"_s : u"\n"_s;
    // The last line also ends with the line ending.
    out.text = w.lines.join(eol) + eol;
    return out;
}

// ---- bytes ----

std::optional<QByteArray> encoded(const QString &text, Encoding e)
{
    // The text is encoded and then decoded again. If any character is lost, the code page lacks a
    // letter and no bytes are returned.
    const auto byName = [&](const char *name) -> std::optional<QByteArray> {
        QStringEncoder encoder(name);
        QStringDecoder decoder(name);
        if (!encoder.isValid() || !decoder.isValid())
            return std::nullopt;
        QByteArray bytes = encoder(text);
        if (encoder.hasError() || QString(decoder(bytes)) != text || decoder.hasError())
            return std::nullopt; // a letter the code page lacks
        return bytes;
    };
    switch (e) {
    case Encoding::Windows1252:
        return byName("windows-1252");
    case Encoding::Windows1250:
        return byName("windows-1250");
    case Encoding::Windows1255:
        return byName("windows-1255");
    case Encoding::Cp932:
        // Cp932 is asked for by the encoder name windows-31j.
        return byName("windows-31j");
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16Le: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray(encoder(text));
    }
    case Encoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(text));
    }
    case Encoding::Utf16BeBom: {
        QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder(text));
    }
    }
    // Reached only by a value outside the enum.
    return std::nullopt;
}

QString orderText(DateOrder o)
{
    switch (o) {
    case DateOrder::MonthDayYear:
        return u"m/d/y"_s;
    case DateOrder::DayMonthYear:
        return u"d/m/y"_s;
    case DateOrder::YearMonthDay:
        return u"y/m/d"_s;
    }
    return u"m/d/y"_s;
}

// ---- what nothing in the statement decides ----

QString undecidable(const Shape &s, const Made &made, const QString &windowOrder)
{
    const DateForm &f = s.dateForm;
    // Only numeric day-month or month-day dates with a separator can be read with day and month
    // swapped.
    const bool bothWaysForm = !f.monthName && !f.kanji && !f.separator.isNull()
                              && (f.order == DateOrder::DayMonthYear || f.order == DateOrder::MonthDayYear);
    if (bothWaysForm) {
        std::vector<QDate> dates;
        for (const Row &r : made.rows)
            if (r.date.isValid() && !r.dateEmpty)
                dates.push_back(r.date);
        // A day above 12 cannot be a month, so one such date proves the order.
        const bool proving = std::any_of(dates.begin(), dates.end(), [](const QDate &d) { return d.day() > 12; });
        // Dotted day-month-year is treated as decided without any proving date.
        const bool dotted = f.separator == u'.' && f.order == DateOrder::DayMonthYear;
        if (!proving && !dotted && !dates.empty()) {
            // Each order's date span is compared with the other's. For example, the 3rd and 5th of
            // April span 2 days, but swapped they become 4 March and 4 May, about 61 days apart,
            // so the written order wins. If the swapped dates span fewer days, or the same number
            // while the window holds the other order, the statement is skipped.
            qint64 lo = LLONG_MAX, hi = LLONG_MIN, swappedLo = LLONG_MAX, swappedHi = LLONG_MIN;
            for (const QDate &d : dates) {
                lo = std::min(lo, d.toJulianDay());
                hi = std::max(hi, d.toJulianDay());
                const qint64 swapped = QDate(d.year(), d.day(), d.month()).toJulianDay();
                swappedLo = std::min(swappedLo, swapped);
                swappedHi = std::max(swappedHi, swapped);
            }
            const qint64 span = hi - lo, other = swappedHi - swappedLo;
            if (span > other || (span == other && windowOrder != orderText(f.order)))
                return u"every date reads both ways and the other order spans no more days"_s;
        }
    }
    // Without a balance, a credit suffix is the only sign of a credit, and nothing checks it.
    if (s.notation == Notation::CreditSuffix && !s.balance)
        return u"only the word \"CR\" tells the side of a row, and no balance proves it"_s;
    // Without a header, or in Hebrew, the money columns cannot be told apart by name. Credit first
    // with no balance then leaves their sides unsettled.
    const bool nameless = !s.header || s.language == Language::He;
    if (nameless && !s.balance && isPair(s.notation) && s.creditFirst)
        return u"no header word or balance tells which money column is money out"_s;
    if (s.language == Language::He) {
        if (s.notation == Notation::Marker && !s.balance)
            return u"the marker words are of a language the converter does not read, and no balance tells them"_s;
        if (s.statusColumn)
            return u"the status words are of a language the converter does not read"_s;
        if ((s.openingRow || s.closingRow) && !s.balance)
            return u"a balance row's words are of a language the converter does not read"_s;
        if (s.totalRow)
            return u"a total row's words are of a language the converter does not read"_s;
    }
    return QString();
}

QString encodingItem(const Shape &s)
{
    // Single-byte statements name their code page. A Unicode statement names whatever the window
    // holds, Western when the shape asks for it and UTF-8 otherwise.
    switch (s.encoding) {
    case Encoding::Windows1250:
        return u"Polish"_s;
    case Encoding::Windows1255:
        return u"Hebrew"_s;
    case Encoding::Cp932:
        return u"Japanese"_s;
    case Encoding::Windows1252:
        return u"Western (ANSI)"_s;
    default: // a Unicode file read whatever single-byte encoding the window holds
        return s.westernEncoding ? u"Western (ANSI)"_s : u"UTF8"_s;
    }
}

// ---- features ----

struct Feature
{
    QString name;
    // on tells whether the shape shows the feature. plain changes the shape so that it no longer
    // shows it.
    std::function<bool(const Shape &)> on;
    std::function<void(Shape &)> plain;
};

QString dateFeature(const DateForm &f)
{
    if (f.monthName)
        return u"date-month-name"_s;
    if (f.kanji)
        return u"date-kanji"_s;
    if (f.separator.isNull())
        return u"date-compact"_s;
    // A numeric date's feature name joins its order and separator, so day-month-year with dots is
    // "date-dmy-dots".
    const QString order = f.order == DateOrder::DayMonthYear   ? u"dmy"_s
                          : f.order == DateOrder::MonthDayYear ? u"mdy"_s
                                                               : u"ymd"_s;
    const QString sep = f.separator == u'.' ? u"dots"_s : f.separator == u'-' ? u"dashes"_s : u"slashes"_s;
    return u"date-"_s + order + u'-' + sep;
}

const std::vector<Feature> &featureTable()
{
    // Built once on first use. The order of the table is the order of features() and
    // allFeatures().
    static const std::vector<Feature> table = [] {
        std::vector<Feature> t;
        // On is the flag itself, and plain sets the flag false, so flag() fits only traits whose
        // plain value is false.
        auto flag = [&t](const QString &name, bool Shape::*member) {
            t.push_back(
                {name, [member](const Shape &s) { return s.*member; }, [member](Shape &s) { s.*member = false; }});
        };
        // Languages are numbered from 1, so language 0 has no feature of its own. Making any
        // language plain switches it to EnUs, and its own plain encoding to windows-1252.
        for (int l = 1; l < LanguageCount; ++l) {
            const Language language = Language(l);
            t.push_back({u"lang-"_s + vocabulary(language).code,
                         [language](const Shape &s) { return s.language == language; },
                         [](Shape &s) {
                             // the encoding the bank chose for its letters goes with them
                             if (s.encoding == plainEncoding(s.language))
                                 s.encoding = Encoding::Windows1252;
                             s.language = Language::EnUs;
                         }});
        }
        // Inverse flags such as no-header are listed by hand, because their plain value is true.
        t.push_back({u"no-header"_s, [](const Shape &s) { return !s.header; }, [](Shape &s) { s.header = true; }});
        const std::pair<QChar, QString> separators[] = {{u';', u"separator-semicolon"_s},
                                                        {u'\t', u"separator-tab"_s},
                                                        {u'|', u"separator-bar"_s}};
        for (const auto &[c, name] : separators)
            t.push_back({name, [c](const Shape &s) { return s.separator == c; }, [](Shape &s) { s.separator = u','; }});
        const std::pair<Encoding, QString> encodings[] = {{Encoding::Utf8, u"utf-8"_s},
                                                          {Encoding::Utf8Bom, u"utf-8-bom"_s},
                                                          {Encoding::Utf16Le, u"utf-16"_s},
                                                          {Encoding::Utf16LeBom, u"utf-16-bom"_s},
                                                          {Encoding::Utf16BeBom, u"utf-16be-bom"_s},
                                                          {Encoding::Windows1250, u"windows-1250"_s},
                                                          {Encoding::Windows1255, u"windows-1255"_s},
                                                          {Encoding::Cp932, u"cp932"_s}};
        t.push_back({u"windows-1252"_s,
                     [](const Shape &s) {
                         // An encoding is a feature only when it differs from the language's plain
                         // encoding, and making it plain restores that encoding.
                         return s.encoding == Encoding::Windows1252 && plainEncoding(s.language) != s.encoding;
                     },
                     [](Shape &s) { s.encoding = plainEncoding(s.language); }});
        for (const auto &[e, name] : encodings)
            t.push_back({name, [e](const Shape &s) { return s.encoding == e && plainEncoding(s.language) != e; },
                         [](Shape &s) { s.encoding = plainEncoding(s.language); }});
        flag(u"window-encoding-western"_s, &Shape::westernEncoding);
        flag(u"crlf"_s, &Shape::crlf);
        t.push_back({u"quoted-texts"_s, [](const Shape &s) { return s.quoting == Quoting::Text; },
                     [](Shape &s) { s.quoting = Quoting::Minimal; }});
        t.push_back({u"quoted-all"_s, [](const Shape &s) { return s.quoting == Quoting::All; },
                     [](Shape &s) { s.quoting = Quoting::Minimal; }});
        const std::pair<Preamble, QString> preambles[] = {{Preamble::Title, u"preamble-title"_s},
                                                          {Preamble::Account, u"preamble"_s},
                                                          {Preamble::Summary, u"preamble-summary"_s},
                                                          {Preamble::Long, u"long-preamble"_s}};
        for (const auto &[p, name] : preambles)
            t.push_back(
                {name, [p](const Shape &s) { return s.preamble == p; }, [](Shape &s) { s.preamble = Preamble::None; }});
        const std::pair<Trailer, QString> trailers[] = {{Trailer::Closing, u"trailer-balance"_s},
                                                        {Trailer::Totals, u"trailer-totals"_s},
                                                        {Trailer::Notes, u"trailer-notes"_s}};
        for (const auto &[p, name] : trailers)
            t.push_back(
                {name, [p](const Shape &s) { return s.trailer == p; }, [](Shape &s) { s.trailer = Trailer::None; }});
        for (const QString &name :
             {u"date-dmy-dots"_s, u"date-dmy-slashes"_s, u"date-dmy-dashes"_s, u"date-mdy-dashes"_s, u"date-mdy-dots"_s,
              u"date-ymd-dashes"_s, u"date-ymd-slashes"_s, u"date-ymd-dots"_s, u"date-compact"_s, u"date-month-name"_s,
              u"date-kanji"_s})
            t.push_back({name, [name](const Shape &s) { return dateFeature(s.dateForm) == name; },
                         [](Shape &s) {
                             // Making a date form plain resets its order, separator and other
                             // choices, but keeps short year, padding and time, which are features
                             // of their own.
                             DateForm plain;
                             plain.shortYear = s.dateForm.shortYear;
                             plain.padded = s.dateForm.padded;
                             plain.time = s.dateForm.time;
                             s.dateForm = plain;
                         }});
        t.push_back({u"date-short-year"_s, [](const Shape &s) { return s.dateForm.shortYear; },
                     [](Shape &s) { s.dateForm.shortYear = false; }});
        t.push_back({u"date-unpadded"_s, [](const Shape &s) { return !s.dateForm.padded; },
                     [](Shape &s) { s.dateForm.padded = true; }});
        t.push_back({u"date-trailing-dot"_s, [](const Shape &s) { return s.dateForm.trailingDot; },
                     [](Shape &s) { s.dateForm.trailingDot = false; }});
        t.push_back({u"date-time"_s, [](const Shape &s) { return s.dateForm.time; },
                     [](Shape &s) { s.dateForm.time = false; }});
        flag(u"newest-first"_s, &Shape::newestFirst);
        flag(u"no-proving-date"_s, &Shape::earlyDays);
        const std::pair<Notation, QString> notations[] = {{Notation::SignedPlus, u"plus-sign"_s},
                                                          {Notation::Pair, u"debit-credit-pair"_s},
                                                          {Notation::PairNegative, u"pair-negative-debits"_s},
                                                          {Notation::Marker, u"marker-column"_s},
                                                          {Notation::Suffix, u"dr-cr-suffix"_s},
                                                          {Notation::CreditSuffix, u"cr-suffix"_s},
                                                          {Notation::Parentheses, u"parentheses"_s},
                                                          {Notation::TrailingMinus, u"trailing-minus"_s}};
        for (const auto &[n, name] : notations)
            t.push_back({name, [n](const Shape &s) { return s.notation == n; },
                         [](Shape &s) { s.notation = Notation::Signed; }});
        flag(u"credit-column-first"_s, &Shape::creditFirst);
        flag(u"pair-zeros"_s, &Shape::pairZeros);
        flag(u"thousands"_s, &Shape::thousands);
        t.push_back({u"currency-in-amount"_s, [](const Shape &s) { return s.currencyInAmount != 0; },
                     [](Shape &s) { s.currencyInAmount = 0; }});
        flag(u"currency-column"_s, &Shape::currencyColumn);
        flag(u"payee-column"_s, &Shape::payeeColumn);
        t.push_back({u"no-description"_s, [](const Shape &s) { return !s.descriptionColumn; },
                     [](Shape &s) { s.descriptionColumn = true; }});
        flag(u"category-column"_s, &Shape::categoryColumn);
        flag(u"id-column"_s, &Shape::referenceColumn);
        flag(u"iban-column"_s, &Shape::ibanColumn);
        flag(u"card-column"_s, &Shape::cardColumn);
        flag(u"type-column"_s, &Shape::typeColumn);
        flag(u"pending-rows"_s, &Shape::statusColumn);
        flag(u"own-account-column"_s, &Shape::ownAccountColumn);
        flag(u"value-date-column"_s, &Shape::valueDateColumn);
        flag(u"empty-date-cells"_s, &Shape::emptyDates);
        flag(u"balance-column"_s, &Shape::balance);
        flag(u"opening-balance-row"_s, &Shape::openingRow);
        flag(u"closing-balance-row"_s, &Shape::closingRow);
        flag(u"total-row"_s, &Shape::totalRow);
        flag(u"ragged-rows"_s, &Shape::ragged);
        flag(u"spilled-cells"_s, &Shape::spill);
        flag(u"empty-cells"_s, &Shape::emptyCells);
        flag(u"quoted-line-breaks"_s, &Shape::lineBreaks);
        const std::pair<Family, QString> families[] = {{Family::AccountFirst, u"layout-account-first"_s},
                                                       {Family::MoneyEarly, u"layout-money-early"_s},
                                                       {Family::Card, u"layout-card"_s}};
        for (const auto &[fam, name] : families)
            t.push_back({name, [fam](const Shape &s) { return s.family == fam; },
                         [](Shape &s) { s.family = Family::DateFirst; }});
        flag(u"window-order"_s, &Shape::windowOrder);
        flag(u"user-locale"_s, &Shape::userLocale);
        flag(u"txt-file"_s, &Shape::txtName);
        flag(u"trailing-separator"_s, &Shape::trailingSeparator);
        flag(u"repeated-header"_s, &Shape::repeatedHeader);
        flag(u"blank-lines"_s, &Shape::blankLines);
        flag(u"excel-sep-line"_s, &Shape::excelSepLine);
        flag(u"zero-rows"_s, &Shape::zeroRows);
        flag(u"declined-rows"_s, &Shape::declinedRows);
        flag(u"foreign-amount-column"_s, &Shape::foreignAmount);
        flag(u"time-column"_s, &Shape::timeColumn);
        flag(u"check-column"_s, &Shape::checkColumn);
        flag(u"fee-column"_s, &Shape::feeColumn);
        flag(u"holder-column"_s, &Shape::holderColumn);
        flag(u"padded-cells"_s, &Shape::paddedCells);
        flag(u"upper-header"_s, &Shape::upperHeader);
        return t;
    }();
    return table;
}

} // namespace

QString Statement::truthText() const
{
    QStringList lines;
    lines << u"# date\tother date\tamount\tpayee"_s;
    const auto money = [](qint64 cents) {
        const qint64 m = cents < 0 ? -cents : cents;
        // Written with a dot and two decimals, so -1205 cents is "-12.05" and 7 cents is "0.07".
        return (cents < 0 ? u"-"_s : QString()) + QString::number(m / 100) + u'.' + pad2(int(m % 100));
    };
    for (const TruthRow &t : truth)
        lines << t.date.toString(Qt::ISODate) + u'\t' + t.otherDate.toString(Qt::ISODate) + u'\t' + money(t.cents)
                     + u'\t' + t.payee;
    for (const LeftOutRow &r : leftOut)
        lines << u"# left out, "_s + r.why + u'\t' + r.date.toString(Qt::ISODate) + u'\t' + money(r.cents);
    // The window line gives the encoding, date order, locale and day the reader is run with, all
    // needed to read the statement as the truth says.
    lines << u"# window: encoding "_s + windowEncoding + u", date order "_s + windowOrder + u", locale "_s + userLocale
                 + u", today "_s + clock.date().toString(Qt::ISODate);
    lines << u"# features: "_s + features(shape).join(u' ');
    if (!undecidable.isEmpty())
        lines << u"# undecidable: "_s + undecidable;
    return lines.join(u'\n') + u'\n';
}

quint64 statementSeed(quint64 runSeed, quint64 index)
{
    // The run seed and the statement index are mixed together, so neighbouring indexes get
    // unrelated seeds.
    quint64 state = runSeed * 0x9E3779B97F4A7C15ull + index;
    splitMix(state);
    return splitMix(state);
}

Shape randomShape(quint64 seed)
{
    // Every field is drawn in order from one stream. Adding a draw in the middle changes every
    // later field for every seed.
    Rng r(seed, u"shape");
    Shape s;
    s.seed = seed;
    // the languages of many statements weigh more
    const int l = r.below(LanguageCount + 6);
    s.language = l < LanguageCount ? Language(l) : Language(std::array{0, 0, 1, 2, 2, 3}[size_t(l - LanguageCount)]);
    const Vocabulary &v = vocabulary(s.language);
    s.header = r.chance(0.85);
    s.separator = r.pickOf(v.separators);
    s.encoding = r.pickOf(v.encodings);
    s.crlf = r.chance(0.5);
    const int q = r.below(4);
    // Draws of 0 or 1 out of 4 give minimal quoting, so it comes half the time; text quoting and
    // all-quoting get a quarter each.
    s.quoting = q < 2 ? Quoting::Minimal : q == 2 ? Quoting::Text : Quoting::All;
    const int p = r.below(100);
    s.preamble = p < 55   ? Preamble::None
                 : p < 65 ? Preamble::Title
                 : p < 83 ? Preamble::Account
                 : p < 89 ? Preamble::Summary
                          : Preamble::Long;
    const int t = r.below(100);
    s.trailer = t < 65 ? Trailer::None : t < 77 ? Trailer::Closing : t < 85 ? Trailer::Totals : Trailer::Notes;
    s.dateForm = r.pickOf(v.dateForms);
    s.newestFirst = r.chance(0.35);
    s.earlyDays = r.chance(0.15);
    // notations as the country's banks use them
    std::vector<Notation> notations = {Notation::Signed, Notation::Signed,     Notation::Signed,
                                       Notation::Signed, Notation::Pair,       Notation::Pair,
                                       Notation::Marker, Notation::SignedPlus, Notation::PairNegative};
    if (!v.suffixes.empty())
        notations.insert(notations.end(), {Notation::Suffix, Notation::Suffix, Notation::CreditSuffix});
    if (s.language == Language::EnUs || s.language == Language::EnGb)
        notations.insert(notations.end(), {Notation::Parentheses, Notation::Parentheses, Notation::CreditSuffix});
    if (s.language == Language::De || s.language == Language::Nl)
        notations.push_back(Notation::TrailingMinus);
    s.notation = r.pickOf(notations);
    s.creditFirst = r.chance(0.2);
    s.pairZeros = r.chance(0.25);
    s.thousands = r.chance(0.35);
    s.currencyInAmount = r.chance(0.12) ? r.between(1, 2) : 0;
    s.currencyColumn = r.chance(0.2);
    s.payeeColumn = r.chance(0.5);
    // With no payee column the description column is always on; otherwise it is on nine times in
    // ten.
    s.descriptionColumn = !s.payeeColumn || r.chance(0.9);
    s.categoryColumn = r.chance(0.2);
    s.referenceColumn = r.chance(0.25);
    s.ibanColumn = r.chance(0.2);
    s.cardColumn = r.chance(0.12);
    s.typeColumn = r.chance(0.3);
    s.statusColumn = r.chance(0.1);
    s.ownAccountColumn = r.chance(0.12);
    s.valueDateColumn = r.chance(0.3);
    s.emptyDates = r.chance(0.15);
    s.balance = r.chance(0.4);
    s.openingRow = r.chance(0.12);
    s.closingRow = r.chance(0.1);
    s.totalRow = r.chance(0.1);
    s.ragged = r.chance(0.1);
    s.spill = r.chance(0.05);
    s.emptyCells = r.chance(0.25);
    s.lineBreaks = r.chance(0.06);
    const int fam = r.below(100);
    s.family = fam < 55   ? Family::DateFirst
               : fam < 70 ? Family::AccountFirst
               : fam < 85 ? Family::MoneyEarly
                          : Family::Card;
    s.windowOrder = r.chance(0.35);
    s.userLocale = r.chance(0.35);
    s.westernEncoding = r.chance(0.4);
    s.txtName = r.chance(0.3);
    // About 70% of statements have 5 to 20 rows, and the rest have 21 to 40.
    s.rows = r.chance(0.7) ? r.between(5, 20) : r.between(21, 40);
    s.trailingSeparator = r.chance(0.1);
    s.repeatedHeader = r.chance(0.04);
    s.blankLines = r.chance(0.05);
    s.excelSepLine = r.chance(0.03);
    s.zeroRows = r.chance(0.05);
    s.declinedRows = r.chance(0.4);
    s.foreignAmount = r.chance(0.08);
    s.timeColumn = r.chance(0.08);
    s.checkColumn = r.chance(0.2);
    s.feeColumn = r.chance(0.06);
    s.holderColumn = r.chance(0.06);
    s.paddedCells = r.chance(0.04);
    s.upperHeader = r.chance(0.08);
    return s;
}

Statement makeStatement(Shape shape)
{
    // settle runs first, so the rows, the text and the feature list all see the same consistent
    // shape.
    settle(shape);
    Statement st;
    const Vocabulary *v = &vocabulary(shape.language);
    Made made = makeRows(shape, *v);
    Rendered rendered = render(shape, *v, made);
    std::optional<QByteArray> bytes = encoded(rendered.text, shape.encoding);
    // If the chosen code page lacks a letter, the file becomes UTF-8. The stored shape records
    // that, so its features match the bytes.
    if (!bytes) {
        // a letter the code page lacks: the bank would have written UTF-8
        shape.encoding = Encoding::Utf8;
        bytes = encoded(rendered.text, shape.encoding);
    }
    st.shape = shape;
    st.bytes = *bytes;
    st.text = rendered.text;
    st.truth = std::move(rendered.truth);
    st.leftOut = std::move(rendered.leftOut);
    st.windowEncoding = encodingItem(shape);
    st.windowOrder = shape.windowOrder ? orderText(shape.dateForm.order) : u"m/d/y"_s;
    st.userLocale = shape.userLocale ? v->locale : u"en_US"_s;
    Rng clockRng(shape.seed, u"clock");
    QDate last = made.last;
    // The clock comes after the latest date of any row, including pending rows after the last
    // transaction, and lands 1 to 25 days later at noon.
    for (const LeftOutRow &r : st.leftOut)
        if (r.date.isValid() && r.date > last)
            last = r.date;
    st.clock = QDateTime(last.addDays(clockRng.between(1, 25)), QTime(12, 0));
    // The seed is written in hexadecimal, so each name in a run is distinct for a distinct seed.
    st.fileName = v->code + u'-' + QString::number(shape.seed, 16) + (shape.txtName ? u".txt"_s : u".csv"_s);
    st.undecidable = undecidable(shape, made, st.windowOrder);
    return st;
}

QStringList features(const Shape &shape)
{
    QStringList names;
    for (const Feature &f : featureTable())
        if (f.on(shape))
            names << f.name;
    return names;
}

// Applies the first entry with that name whose trait is on. An unknown name, or a feature the
// shape does not show, returns false and leaves the shape as it was.
bool makePlain(Shape &shape, const QString &feature)
{
    for (const Feature &f : featureTable()) {
        if (f.name == feature && f.on(shape)) {
            f.plain(shape);
            return true;
        }
    }
    return false;
}

QStringList allFeatures()
{
    QStringList names;
    for (const Feature &f : featureTable())
        names << f.name;
    return names;
}

} // namespace statementgen
