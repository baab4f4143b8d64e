#include "CSVParserSigns.h"

#include <cmath>
#include <map>


#include "CSVVocabulary.h"
#include "model/MatchHelper.h"
#include "runtime/RtlText.h"

namespace {

using Rows = std::span<std::unique_ptr<TParsedTransaction>>;
using Readings = std::span<const quint8>;

bool near(double a, double b)
{
    return std::fabs(a - b) < 0.005;
}

bool isPair(const TCSVConfig &config)
{
    return config.AmountField.isEmpty() && !config.AmountInField.isEmpty() && !config.AmountOutField.isEmpty()
           && config.AmountInField != config.AmountOutField;
}

// The amount as a row now holds it, with its side: the transaction's type follows a sign that changes.
void setSigned(TParsedTransaction &T, double value)
{
    T.SetAmount(value);
    if (T.TransactionType() != TransactionSide::None)
        T.SetTransactionType(value < 0 ? TransactionSide::Debit : TransactionSide::Credit);
}

// Two money columns are a pair only when no row fills both: a card's amount beside the account's, an amount beside a
// fee, are never added or subtracted. Then the column filled on more rows (the left one on a tie) is the amount,
// signed as written; written without a sign, a debit column's cells are money out.
void unpairFilledColumns(const TCSVConfig &config, const QStringList &header, Rows rows, Readings readings)
{
    if (!isPair(config))
        return;
    qsizetype in = 0;
    qsizetype out = 0;
    bool both = false;
    for (const auto &T : rows) {
        in += T->AmountIn() != 0 ? 1 : 0;
        out += T->AmountOut() != 0 ? 1 : 0;
        both = both || (T->AmountIn() != 0 && T->AmountOut() != 0);
    }
    if (!both)
        return;
    const bool keepIn = in != out ? in > out
                                  : header.indexOf(config.AmountInField) < header.indexOf(config.AmountOutField);
    const quint8 negativeBit = keepIn ? RowReading::InNegative : RowReading::OutNegative;
    bool writtenNegative = false;
    for (const quint8 r : readings)
        writtenNegative = writtenNegative || (r & negativeBit) != 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TParsedTransaction &T = *rows[i];
        const double v = keepIn ? T.AmountIn() : T.AmountOut(); // as the scan read it: without its sign
        if (writtenNegative)
            setSigned(T, (readings[i] & negativeBit) != 0 ? -v : v);
        else
            setSigned(T, keepIn ? v : -v);
    }
}

// "55.98 DR" beside "33.82 CR": the credit word is money in, though read alone "CR" reads as a debit as "DR" does.
// Only when both sides occur: a file whose only word is "CR" keeps that reading.
void signByMarks(Rows rows, Readings readings)
{
    bool debit = false;
    bool credit = false;
    for (const quint8 r : readings) {
        debit = debit || (r & RowReading::DebitMark) != 0;
        credit = credit || (r & RowReading::CreditMark) != 0;
    }
    if (!debit || !credit)
        return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TParsedTransaction &T = *rows[i];
        if (readings[i] & RowReading::CreditMark)
            setSigned(T, std::fabs(T.Amount()));
        else if (readings[i] & RowReading::DebitMark)
            setSigned(T, -std::fabs(T.Amount()));
    }
}

// Whether the rows' signs come from the statement itself and not from a guess: amounts written with both signs,
// a debit or credit column named so, debit and credit words of both sides. A balance that runs against them on most
// rows is a balance owed (a card's): it then decides against its steps.
bool signsOfTheirOwn(const TCSVConfig &config, Rows rows, Readings readings)
{
    if (isPair(config)) {
        static const QString debitWords = vocabulary::stored({vocabulary::Table::Debit});
        static const QString creditWords = vocabulary::stored({vocabulary::Table::Credit});
        return TMatchHelper::Match(config.AmountOutField, debitWords, false, false)
               || TMatchHelper::Match(config.AmountInField, creditWords, false, false);
    }
    bool negative = false;
    bool positive = false;
    bool debitSide = false;
    bool creditSide = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const quint8 r = readings[i];
        negative = negative || (r & RowReading::Negative) != 0;
        positive = positive || ((r & RowReading::Negative) == 0 && rows[i]->Amount() != 0);
        debitSide = debitSide || (r & RowReading::DebitMark) != 0
                    || rows[i]->TransactionType() == TransactionSide::Debit;
        creditSide = creditSide || (r & RowReading::CreditMark) != 0
                     || rows[i]->TransactionType() == TransactionSide::Credit;
    }
    return (negative && positive && config.ColumnTypeField.isEmpty()) || (debitSide && creditSide);
}

// What a row's side was read from: rows read alike are wrong alike. A type word, a mark after the amount, the pair of
// columns, or the amount's own sign.
class SideClasses
{
public:
    explicit SideClasses(bool pair)
        : m_pair(pair)
    {
    }

    int of(const TParsedTransaction &T, quint8 reading)
    {
        if (reading & RowReading::CreditMark)
            return 0;
        if (reading & RowReading::DebitMark)
            return 1;
        if (!T.TransType().isEmpty()) {
            const auto [it, added] = m_words.try_emplace(rtl::upperLocale(T.TransType()), int(m_words.size()) + 6);
            return it->second;
        }
        if (m_pair) // a pair the wrong way round is wrong on both sides
            return 2;
        return (reading & RowReading::Negative) != 0 ? 4 : 5;
    }

private:
    bool m_pair;
    std::map<QString, int> m_words;
};

// Each step of the balance from a row to the next of the same account, read oldest first (the step is the later
// row's amount) or newest first (the earlier row's): f(row the step proves, the step as money into the account,
// whether the step is that row's amount of either sign).
template <typename F>
void walkSteps(Rows rows, Readings readings, bool newestFirst, F &&f)
{
    std::size_t previous = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((readings[i] & RowReading::Balance) == 0)
            continue;
        if (previous < rows.size() && rows[previous]->Account() == rows[i]->Account()) {
            const double d = rows[i]->Balance() - rows[previous]->Balance();
            const std::size_t row = newestFirst ? previous : i;
            f(row, newestFirst ? -d : d, near(std::fabs(d), std::fabs(rows[row]->Amount())));
        }
        previous = i;
    }
}

// Whether the balance column runs, and which way: for most steps one amount is the step. And how many of the rows so
// proven read the side the step gives, or the other.
struct BalanceRun
{
    int way = 0; // 0 when the balance does not run, 1 oldest first, -1 newest first
    qsizetype agree = 0;
    qsizetype disagree = 0;
};

BalanceRun balanceRuns(Rows rows, Readings readings)
{
    struct Way
    {
        qsizetype matches = 0;
        qsizetype agree = 0;
        qsizetype disagree = 0;

        void add(double amount, double money)
        {
            if (!near(std::fabs(money), std::fabs(amount)))
                return;
            ++matches;
            if (!near(amount, 0) && !near(money, 0))
                ((amount < 0) == (money < 0) ? agree : disagree) += 1;
        }
    };
    qsizetype steps = 0;
    Way forward;
    Way backward;
    std::size_t previous = rows.size();
    double previousAmount = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if ((readings[i] & RowReading::Balance) == 0)
            continue;
        const double amount = rows[i]->Amount();
        if (previous < rows.size() && rows[previous]->Account() == rows[i]->Account()) {
            const double d = rows[i]->Balance() - rows[previous]->Balance();
            ++steps;
            forward.add(amount, d);
            backward.add(previousAmount, -d);
        }
        previous = i;
        previousAmount = amount;
    }
    bool newestFirst = backward.matches > forward.matches;
    if (backward.matches == forward.matches) { // every amount the same: the dates tell the order
        TDate first = 0;
        TDate last = 0;
        for (const auto &T : rows) {
            if (T->Date() == 0)
                continue;
            first = first == 0 ? T->Date() : first;
            last = T->Date();
        }
        newestFirst = first > last;
    }
    const Way &way = newestFirst ? backward : forward;
    if (steps < 2 || way.matches < 2 || way.matches * 2 <= steps)
        return {};
    return {newestFirst ? -1 : 1, way.agree, way.disagree};
}

// When the balance column runs, each step it takes gives the row it proves its side; a row it proves nothing of (the
// first, or one whose step is no amount of its) is turned when every proven row read alike was turned. The rows whose
// step is no amount of theirs.
std::vector<const TParsedTransaction *> signByBalance(const TCSVConfig &config, Rows rows, Readings readings)
{
    const BalanceRun run = balanceRuns(rows, readings);
    if (run.way == 0)
        return {};
    const bool newestFirst = run.way < 0;
    const double orientation = run.disagree > run.agree && signsOfTheirOwn(config, rows, readings) ? -1 : 1;

    SideClasses classes(isPair(config));
    std::vector<std::pair<qsizetype, qsizetype>> turned; // per class: rows turned, rows kept
    std::vector<char> proven(rows.size(), 0);
    std::vector<const TParsedTransaction *> breaks;
    walkSteps(rows, readings, newestFirst, [&](std::size_t row, double money, bool matches) {
        TParsedTransaction &T = *rows[row];
        if (!matches) {
            breaks.push_back(&T);
            return;
        }
        const double amount = T.Amount();
        if (near(amount, 0) || near(money, 0))
            return;
        proven[row] = 1;
        const bool turn = (amount < 0) != (orientation * money < 0);
        const std::size_t k = std::size_t(classes.of(T, readings[row]));
        if (k >= turned.size())
            turned.resize(k + 1);
        (turn ? turned[k].first : turned[k].second) += 1;
        if (turn)
            setSigned(T, -amount);
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (proven[i] || rows[i]->Amount() == 0)
            continue;
        // only a side that every proven row read alike had wrong: unsigned amounts are read alike but are not alike
        const std::size_t k = std::size_t(classes.of(*rows[i], readings[i]));
        if (k < turned.size() && turned[k].first > 0 && turned[k].second == 0)
            setSigned(*rows[i], -rows[i]->Amount());
    }
    return breaks;
}

} // namespace

std::vector<const TParsedTransaction *> settleSigns(const TCSVConfig &config, const QStringList &header, Rows rows,
                                                    Readings readings)
{
    unpairFilledColumns(config, header, rows, readings);
    signByMarks(rows, readings);
    if (config.BalanceField.isEmpty())
        return {};
    return signByBalance(config, rows, readings);
}
