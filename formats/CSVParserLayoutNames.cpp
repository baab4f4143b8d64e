#include "CSVParserLayout.h"

#include <array>
#include <vector>

#include <QSet>

#include "CSVParser.h"
#include "model/AmountHelper.h"
#include "model/MatchHelper.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

enum Role {
    Date,
    Credit,
    Debit,
    Amount,
    Check,
    Name,
    Memo,
    Balance,
    Currency,
    AccountType,
    Address,
    BankID,
    Gross,
    Fee,
    Marker,
    Cleared,
    Reference,
    Reimbursed,
    InvestmentAction,
    Price,
    SecurityName,
    Quantity,
    Commission,
    AmountTransferred,
    Item,
    Ticker,
    RoleCount
};

// Roles searched after date and the amounts, in search order, with their keyword and negative lists.
struct PlainStep
{
    Role role;
    QString keywords;
    QString negatives;
    QString exactOnly = {}; // searched beside the keywords in the exact pass only
};

const std::vector<PlainStep> &plainSteps()
{
    namespace k = CSVLayoutKeywords;
    static const std::vector<PlainStep> steps = {
        {Check, k::CheckList(), k::CheckNegatives()},
        {Name, k::NameList(), {}},
        {Memo, k::MemoList(), {}},
        {Balance, k::BalanceList(), {}},
        {Currency, k::CurrencyList(), {}},
        {AccountType, k::AccountTypeList(), {}},
        {Address, k::AddressList(), {}},
        {BankID, k::BankIdList(), {}},
        {Gross, k::GrossList(), {}},
        {Fee, k::FeeList(), {}},
        {Marker, k::MarkerList(), {}, k::MarkerExact()},
        {Cleared, k::ClearedList(), {}},
        {Reference, k::ReferenceList(), {}},
        {Reimbursed, k::ReimbursedList(), {}},
        {InvestmentAction, k::InvestmentActionList(), {}},
        {Price, k::PriceList(), {}},
        {SecurityName, k::SecurityList(), {}},
        {Quantity, k::QuantityList(), {}},
        {Commission, k::CommissionList(), {}},
        {AmountTransferred, k::TransferredList(), {}},
        {Item, k::ItemList(), {}},
        {Ticker, k::TickerList(), {}},
    };
    return steps;
}

// Whether a money column can keep its role: the rows reach it, and its cells are empty or one is an amount. One
// pass, ended by the first amount.
bool holdsMoney(TLoadContext &context, const QStringList &lines, const TCSVConfig &config, int column)
{
    const qsizetype first = config.StartLine <= 1 ? 1 : qsizetype(config.StartLine);
    QStringList cells;
    bool rows = false;
    bool reached = false;
    bool filled = false;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (!lines[i].contains(config.CFieldSeparator))
            continue;
        rows = true;
        ParseCSVLine(context, lines[i], cells, config.CFieldSeparator);
        if (column >= cells.size())
            continue;
        reached = true;
        double v = 0;
        if (TAmountHelper::TryConvertAmount(cells[column], v, false))
            return true;
        filled = filled || !cells[column].isEmpty();
    }
    return !rows || (reached && !filled);
}

// The column of no role that holds an amount on every row where the money column named leaves its cell empty, and
// none where it holds one (a 0.00 counts as empty): the other side of a pair whose name no list holds. -1 for none.
int partnerColumn(TLoadContext &context, const QStringList &lines, const TCSVConfig &config, const QStringList &header,
                  const QStringList &claimed, int named)
{
    const qsizetype first = config.StartLine <= 1 ? 1 : qsizetype(config.StartLine);
    std::vector<int> candidates;
    for (int x = 0; x < int(header.size()); ++x)
        if (x != named && !claimed.contains(header[x], Qt::CaseInsensitive))
            candidates.push_back(x);
    std::vector<qsizetype> fills(candidates.size(), 0);
    QStringList cells;
    const auto amountAt = [&cells](int column, double &v) {
        return column < cells.size() && !cells[column].isEmpty()
               && TAmountHelper::TryConvertAmount(cells[column], v, true);
    };
    for (qsizetype i = first; i < lines.size() && !candidates.empty(); ++i) {
        if (!lines[i].contains(config.CFieldSeparator))
            continue;
        ParseCSVLine(context, lines[i], cells, config.CFieldSeparator);
        double v = 0;
        const bool namedFilled = amountAt(named, v) && v != 0;
        for (std::size_t k = 0; k < candidates.size();) {
            const int x = candidates[k];
            const bool text = x < cells.size() && !cells[x].isEmpty();
            const bool amount = amountAt(x, v);
            // text where an amount may stand, or an amount beside the named one's (a balance, a fee, another currency)
            if ((text && !amount) || (amount && v != 0 && namedFilled)) {
                candidates.erase(candidates.begin() + qsizetype(k));
                fills.erase(fills.begin() + qsizetype(k));
                continue;
            }
            fills[k] += amount && v != 0 ? 1 : 0;
            ++k;
        }
    }
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (fills[k] > 0)
            return candidates[k];
    return -1;
}

// An IBAN ("DE89 3704 0044 0532 0130 00") or an account number ("0532013000", "20-45-77 43218765").
bool isAccountNumber(QStringView cell)
{
    qsizetype digits = 0;
    qsizetype letters = 0;
    for (const QChar c : cell) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c.isLetter())
            ++letters;
        else if (c != u' ' && c != u'-' && c != u'/' && c != u'.')
            return false;
    }
    const bool iban = letters == 2 && cell.size() >= 2 && cell[0].isLetter() && cell[1].isLetter() && digits >= 10;
    return (letters == 0 && digits >= 6) || iban;
}

// Whether the cells of a column named as the payee name parties: not one value on every row (the account's own
// name), not a few type words over many rows ("Lastschrift", "Gutschrift"), not account numbers or IBANs. The first
// rows tell.
bool holdsParties(TLoadContext &context, const QStringList &lines, const TCSVConfig &config, int column)
{
    constexpr qsizetype kRows = 200;
    const qsizetype first = config.StartLine <= 1 ? 1 : qsizetype(config.StartLine);
    QStringList cells;
    QSet<QString> values;
    qsizetype filled = 0;
    qsizetype numbers = 0;
    for (qsizetype i = first; i < lines.size() && filled < kRows; ++i) {
        ParseCSVLine(context, lines[i], cells, config.CFieldSeparator);
        if (column >= cells.size() || cells[column].isEmpty())
            continue;
        ++filled;
        values.insert(rtl::upperLocale(cells[column]));
        numbers += isAccountNumber(cells[column]) ? 1 : 0;
    }
    if (filled < 2)
        return true;
    const bool ownName = values.size() == 1;
    const bool typeWords = filled >= 8 && values.size() <= 3;
    return !ownName && !typeWords && numbers * 2 <= filled;
}

QString TCSVConfig::*fieldOf(Role role)
{
    switch (role) {
    case Date:
        return &TCSVConfig::DateField;
    case Credit:
        return &TCSVConfig::AmountInField;
    case Debit:
        return &TCSVConfig::AmountOutField;
    case Amount:
        return &TCSVConfig::AmountField;
    case Check:
        return &TCSVConfig::CheckField;
    case Name:
        return &TCSVConfig::NameField;
    case Memo:
        return &TCSVConfig::MemoField;
    case Balance:
        return &TCSVConfig::BalanceField;
    case Currency:
        return &TCSVConfig::CurrencyField;
    case AccountType:
        return &TCSVConfig::AccountTypeField;
    case Address:
        return &TCSVConfig::AddressField;
    case BankID:
        return &TCSVConfig::BankIDField;
    case Gross:
        return &TCSVConfig::Split1Field;
    case Fee:
        return &TCSVConfig::Split2Field;
    case Marker:
        return &TCSVConfig::ColumnTypeField;
    case Cleared:
        return &TCSVConfig::ClearedField;
    case Reference:
        return &TCSVConfig::ReferenceField;
    case Reimbursed:
        return &TCSVConfig::ReimbursedField;
    case InvestmentAction:
        return &TCSVConfig::InvestmentActionField;
    case Price:
        return &TCSVConfig::PriceField;
    case SecurityName:
        return &TCSVConfig::SecurityNameField;
    case Quantity:
        return &TCSVConfig::QuantityField;
    case Commission:
        return &TCSVConfig::CommissionField;
    case AmountTransferred:
        return &TCSVConfig::AmountTransferredField;
    case Item:
        return &TCSVConfig::InvItemFIeld;
    case Ticker:
        return &TCSVConfig::TickerField;
    case RoleCount:
        break;
    }
    return nullptr;
}

} // namespace

void GuessColumnsByNames(const QStringList &lines, TCSVConfig &config)
{
    GuessColumnsByNames(DefaultLoadContext(), lines, config);
}

void GuessColumnsByNames(TLoadContext &context, const QStringList &lines, TCSVConfig &config)
{
    config = GetNewCSVConfig(config);
    if (lines.isEmpty())
        return;

    QStringList header;
    GetHeader(context, lines, header, config);
    QStringList claimed; // upper-cased header names that have a role, shared by every search
    std::array<int, RoleCount> found;
    found.fill(-1);

    const QString dateLists[3] = {CSVLayoutKeywords::DateList1(), CSVLayoutKeywords::DateList2(),
                                  CSVLayoutKeywords::DateList3()};
    for (int pass = 0; pass < 3; ++pass) {
        const bool exact = pass == 0;     // "Date"
        const bool startsWith = pass < 2; // "Date of posting"; pass 3: "Posting date"
        const auto search = [&](const QString &keywords, const QString &negatives) {
            return TMatchHelper::MatchList(header, keywords, exact, startsWith, QString(), &claimed, negatives, false,
                                           false);
        };

        // "Payment Due Date", "Debit Card No." and the like must never carry a date or an amount.
        search(CSVLayoutKeywords::PreClaim(), QString());
        if (found[Date] < 0)
            found[Date] = search(dateLists[pass], CSVLayoutKeywords::DateNegatives());
        // "Haben" may be a whole header only: it is also in "Guthaben"
        const auto withExact = [exact](const QString &list, const QString &exactOnly) {
            return exact && !exactOnly.isEmpty() ? list + u", "_s + exactOnly : list;
        };
        if (found[Credit] < 0)
            found[Credit] = search(withExact(CSVLayoutKeywords::CreditList(), CSVLayoutKeywords::CreditExact()), {});
        if (found[Debit] < 0)
            found[Debit] = search(withExact(CSVLayoutKeywords::DebitList(), CSVLayoutKeywords::DebitExact()), {});
        if (found[Amount] < 0 && found[Credit] < 0 && found[Debit] < 0)
            found[Amount] = search(withExact(CSVLayoutKeywords::AmountList(), CSVLayoutKeywords::AmountExact()), {});
        for (const PlainStep &step : plainSteps()) {
            if (found[step.role] >= 0)
                continue;
            int column = search(withExact(step.keywords, step.exactOnly), step.negatives);
            // a payee named by the header but holding no party stays without a role, and the next one is looked at
            while (step.role == Name && column >= 0 && !holdsParties(context, lines, config, column))
                column = search(withExact(step.keywords, step.exactOnly), step.negatives);
            found[step.role] = column;
        }
    }

    // A lone "Deposit" column beside a column of no known name that holds the amounts on exactly the rows the deposits
    // leave empty: the two are a pair.
    if ((found[Credit] >= 0) != (found[Debit] >= 0) && found[Amount] < 0) {
        const Role named = found[Credit] >= 0 ? Credit : Debit;
        const int partner = partnerColumn(context, lines, config, header, claimed, found[named]);
        if (partner >= 0)
            found[named == Credit ? Debit : Credit] = partner;
    }
    // A lone "Withdrawal" or "Deposit" column is one signed amount.
    if ((found[Credit] >= 0) != (found[Debit] >= 0) && found[Amount] < 0) {
        found[Amount] = found[Credit] >= 0 ? found[Credit] : found[Debit];
        found[Credit] = -1;
        found[Debit] = -1;
    }
    // A money column named by the header whose rows have no cell there (a header with more names than the rows have
    // cells), or whose cells are filled and none is an amount, gives no role, so that the money can be found by
    // content. A column merely empty in this file (no credits this month) keeps its role.
    for (const Role role : {Amount, Credit, Debit})
        if (found[role] >= 0 && !holdsMoney(context, lines, config, found[role]))
            found[role] = -1;

    // "Gross" and "Fee" are split parts only as a pair.
    if (found[Gross] < 0 || found[Fee] < 0) {
        found[Gross] = -1;
        found[Fee] = -1;
    }

    for (int role = 0; role < RoleCount; ++role) {
        const int column = found[role];
        if (column >= 0 && column < header.size())
            config.*fieldOf(Role(role)) = header[column];
    }
}
