#include "CSVParserScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include <QHash>

#include "CSVParser.h"
#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace CSVScanKeywords {

const QString &DebitWords()
{
    static const QString s = u",DIRECT DEBIT,DEBIT,DR,DB,D,0,AF,D\u017DBITO,D_BITO,DBITO,D\u00C9BITO,CHK,"_s;
    return s;
}

const QString &CreditWords()
{
    static const QString s = u",CREDIT,CR,KREDIT,C,1,BIJ,CR\u017DDITO,CR_DITO,CRDITO,CR\u00C9DITO,DEP,"_s;
    return s;
}

const QString &TotalsPhrases()
{
    // 64 items; repeats and odd ones ("ALANCE", "LESSTHAN") are as banks print them.
    static const QString s =
        u"\"START BALANCE\", \"CLOSING TOTAL\", \"TOTAL OF\", \"SUBTOTAL\", \"SALDO AWAL\", \"SALDO AKHIR\", "
        u"\"CLOSING BALANCE\", \"NEW BALANCE\", \"OPENING BALANCE\", \"TOTALS YEAR\", \"BALANCE BROUGHT FORWARD\", "
        u"\"Saldo oorgebring\", \"Average credit balance\", \"SALDO ANTERIOR\", \"SALDO INICIAL\", \"Openingsaldo\", "
        u"\"Afsluitingsaldo\", \"BALANCE FORWARD\", \"TOTALS\", \"TOTAL WITHDRAWALS\", \"TOTAL DEPOSITS\", "
        u"\"NET AMOUNT ACTIVITY\", \"CLOSING TOTALS\", \"TOTAL CHECKS\", \"TOTAL CHECKS PAID\", "
        u"\"Votre ancien solde\", \"Votre nouveau solde\", \"TOTAL PAYMENT ACTIVITY\", \"TOTAL PURCHASE ACTIVITY\", "
        u"\"TOTAL CHECKS PAID\", \"Total des op\u00E9rations\", \"Nouveau solde\", \"TOTAL TRANSACTIONS THIS\", "
        u"\"TOTAL OTHER\", \"SALDO INIZIALE\", \"SALDO FINALE\", \"TOTAL ATM\", \"Z\u016Fstatek\", \"ALANCE\", "
        u"\"MINIMUM DUE\", \"PLEASE PAY AT LEAST\", \"OPEN BALANCE\", \"CLOSE BALANCE\", \"RESULTS TOTAL\", "
        u"\"TOTAL TRANSACTIONS FOR\", \"TOTAL PURCHASES\", \"NET AMOUNT OF MONTHLY\", \"CLOSING BALANCE\", "
        u"\"LESSTHAN\", \"TOTAL DEBITS\", \"TOTAL CREDITS\", \"TOTAL INTEREST\", \"TOTAL DEPOSIT\", \"TOTAL WITH\", "
        u"\"TOTAL CHAR\", \"TOTAL PAY\", \"TOTAL EL\", \"TOTAL ADD\", \"TOTAL SUB\", \"TOTAL NEW\", \"TOTAL CHE\", "
        u"\"TOTAL ATM\", \"TOTAL FEE\", \"TOTAL DES\""_s;
    return s;
}

const QString &OpeningBalancePhrases()
{
    static const QString s =
        u"\"START BALANCE\", \"OPENING BALANCE\", \"BALANCE BROUGHT FORWARD\", \"Saldo oorgebring\", "
        u"\"SALDO ANTERIOR\", \"SALDO INICIAL\", \"Openingsaldo\", \"BALANCE FORWARD\", \"Votre ancien solde\", "
        u"\"SALDO INIZIALE\", \"OPEN BALANCE\", \"SALDO AWAL\""_s;
    return s;
}

} // namespace CSVScanKeywords

namespace {

const QString kInvestmentWords = u"BUY,SELL,PURCHASE,SALE,"_s;

// A cell as the roles read it: trimmed. Split cells are trimmed already and are then shared, not copied.
QString trimmedCell(const QString &cell)
{
    if (cell.isEmpty() || (cell.front().unicode() > 0x20 && cell.back().unicode() > 0x20))
        return cell;
    return rtl::trim(cell);
}

// Column positions by name, first one winning, so a row's cells are found without walking the names per cell.
class ColumnIndex
{
public:
    explicit ColumnIndex(const QStringList &names)
    {
        m_index.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString key = names[i].toCaseFolded();
            if (!m_index.contains(key))
                m_index.insert(key, i);
        }
    }

    // The roles ask for the same few names on every row: each is folded and looked up once, then found by its
    // text, mostly by the very text of the layout's field.
    qsizetype find(const QString &name) const
    {
        // a slot by the text's address: m_known holds that text, so the address cannot come back as another
        const QChar *p = name.constData();
        Slot &slot = m_slots[(reinterpret_cast<quintptr>(p) >> 4) % kSlots];
        if (slot.data == p && slot.size == name.size() && p)
            return slot.index;
        for (const Known &k : m_known)
            if (k.name.constData() == p && k.name.size() == name.size()) {
                slot = {p, name.size(), k.index};
                return k.index;
            }
        for (const Known &k : m_known)
            if (k.name == name)
                return k.index;
        const qsizetype i = m_index.value(name.toCaseFolded(), -1);
        if (m_known.size() < kMaxKnown)
            m_known.push_back({name, i});
        return i;
    }

    // The trimmed cell, or empty; false when no column has the name.
    bool field(const QString &name, const QStringList &row, QString &value) const
    {
        const qsizetype i = find(name);
        value = i >= 0 && i < row.size() ? trimmedCell(row[i]) : QString();
        return i >= 0;
    }

    QString field(const QString &name, const QStringList &row) const
    {
        QString v;
        field(name, row, v);
        return v;
    }

    // The trimmed cell without a copy where the row's own is trimmed (split cells are), else in scratch; empty
    // when no column has the name. Valid while the row and scratch stay as they are.
    const QString &ref(const QString &name, const QStringList &row, QString &scratch) const
    {
        static const QString none;
        const qsizetype i = find(name);
        if (i < 0 || i >= row.size())
            return none;
        const QString &cell = row[i];
        if (cell.isEmpty() || (cell.front().unicode() > 0x20 && cell.back().unicode() > 0x20))
            return cell;
        scratch = rtl::trim(cell);
        return scratch;
    }

    // The columns that continue a memo spread over numbered columns: "Details2", "Details3" after "Details1".
    const std::vector<qsizetype> &continuations(const QString &memoName) const
    {
        if (!m_continued || m_continuedOf != memoName) {
            m_continuedOf = memoName;
            m_continued = true;
            m_continuations.clear();
            const QString base = memoName.left(memoName.size() - 1);
            for (int k = 2;; ++k) {
                const qsizetype i = m_index.value(QString(base + QString::number(k)).toCaseFolded(), -1);
                if (i < 0)
                    break;
                m_continuations.push_back(i);
            }
        }
        return m_continuations;
    }

private:
    struct Known
    {
        QString name;
        qsizetype index;
    };
    static constexpr std::size_t kMaxKnown = 64; // the layout's roles, with room to spare
    QHash<QString, qsizetype> m_index;
    mutable std::vector<Known> m_known;
    struct Slot
    {
        const QChar *data = nullptr;
        qsizetype size = 0;
        qsizetype index = -1;
    };
    static constexpr std::size_t kSlots = 16;
    mutable std::array<Slot, kSlots> m_slots{};
    mutable bool m_continued = false;
    mutable QString m_continuedOf;
    mutable std::vector<qsizetype> m_continuations;
};

inline bool isAsciiLetter(char16_t c)
{
    return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
}

bool isWholeNumber(const QString &s, int &value)
{
    return rtl::tryReadInt(s, value, true);
}

double signedByType(double v, int transactionType)
{
    if (transactionType == TransactionSide::Debit)
        return -std::fabs(v);
    if (transactionType == TransactionSide::Credit)
        return std::fabs(v);
    return v;
}

void bookSigned(TParsedTransaction &T, double v)
{
    if (v < 0) {
        T.SetAmountOut(-v);
        T.SetAmountIn(0);
    } else {
        T.SetAmountOut(0);
        T.SetAmountIn(v);
    }
}

// The date reading of a row, for a next row with the same date text ("01.01.2016" on a day's many rows): within a
// scan (its row callback leaves the date state alone) nothing that reading depends on changes from row to row but the
// dot switch, so the same text gives the same date and confirms the same order. The order it confirmed is confirmed
// again.
class RepeatedDateReading
{
public:
    bool read(const QString &text, const QString &dateFormat, TDate &d)
    {
        const bool dots = TDateHelper::IsDotConsideredAsSeparator();
        if (m_valid && m_dots == dots && sameText(m_text, text)) {
            if (!m_confirmed.isEmpty())
                TDateHelper::SetConfirmedDateFormat(m_confirmed);
            d = m_date;
            return m_ok;
        }
        m_valid = false;
        // what the reading confirms shows, also the order confirmed already
        TDate date = 0;
        QString confirmed;
        const quint64 calls = TDateHelper::ConfirmedDateFormatCalls();
        const bool ok = TDateHelper::ConvertDate(text, date, dateFormat, 0);
        if (TDateHelper::ConfirmedDateFormatCalls() != calls)
            confirmed = TDateHelper::ConfirmedDateFormat();
        m_text = text;
        m_dots = dots;
        m_ok = ok;
        m_date = date;
        m_confirmed = confirmed;
        m_valid = true;
        d = date;
        return ok;
    }

private:
    bool m_valid = false;
    QString m_text;
    bool m_dots = false;
    bool m_ok = false;
    TDate m_date = 0;
    QString m_confirmed; // empty: none
};

// The account of a row, for a next row with the same label: while no label in the registry changed since the
// look-up found it, the look-up would find it again.
struct LastAccount
{
    QString label;
    quint64 labelsVersion = 0;
    TParsedAccount *account = nullptr;
};

// One data row as the roles of its layout see it.
struct RowCells
{
    const ColumnIndex &columns;
    const QStringList &row;
    RepeatedDateReading *dates = nullptr; // given by a scan
    LastAccount *accounts = nullptr;      // given by a scan
    mutable QString scratch;              // a cell trimmed here

    // The trimmed cell of the column named field; a role without a column, or an empty cell, gives false.
    bool cell(const QString &field, QString &value) const
    {
        if (field.isEmpty())
            return false;
        value = columns.field(field, row);
        return !value.isEmpty();
    }
    // The same without a copy: nullptr for false; valid until the next look-up. Most roles have no column.
    [[gnu::always_inline]] const QString *cell(const QString &field) const
    {
        return field.isEmpty() ? nullptr : lookUp(field);
    }
    [[gnu::noinline]] const QString *lookUp(const QString &field) const
    {
        const QString &v = columns.ref(field, row, scratch);
        return v.isEmpty() ? nullptr : &v;
    }
    // The cell of a role, empty for a role without a column; valid until the next look-up.
    const QString &text(const QString &field) const
    {
        static const QString none;
        return field.isEmpty() ? none : columns.ref(field, row, scratch);
    }
    // The cell of a role, empty for a role without a column.
    QString optional(const QString &field) const { return text(field); }
    double number(const QString &field) const { return TAmountHelper::ConvertAmount(text(field)); }
};

bool readAmount(const QString &text, double &v)
{
    return TAmountHelper::TryConvertAmount(text, v, false);
}

void readDate(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    if (config.DateField.isEmpty()) {
        T.SetDate(rtl::today());
        return;
    }
    const QString *v = r.cell(config.DateField);
    if (!v)
        return;
    T.SetRawDate(*v);
    TDate d = 0;
    if (r.dates ? r.dates->read(*v, config.CDateFormat, d) : TDateHelper::ConvertDate(*v, d, config.CDateFormat, 0))
        T.SetDate(d);
}

// The debit or credit word of a type column; true for a word that is neither ("POS"): the amount's own sign then
// decides.
bool readTypeWord(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    const QString *v = r.cell(config.ColumnTypeField);
    if (!v)
        return false;
    T.SetTransType(*v);
    const QString w = rtl::upperAscii(*v);
    const QString key = u',' + w + u',';
    int number = 0;
    if (!isWholeNumber(w, number))
        number = 0;
    if (CSVScanKeywords::DebitWords().contains(key))
        T.SetTransactionType(TransactionSide::Debit);
    else if (number >= 400) // bank transaction codes from 400 up are debits: "475"
        T.SetTransactionType(TransactionSide::Debit);
    else if (CSVScanKeywords::CreditWords().contains(key))
        T.SetTransactionType(TransactionSide::Credit);
    else
        return true;
    return false;
}

void readCheckAndReferences(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    QString v;
    if (r.cell(config.CheckField, v) && v != u"0"_s) {
        v.remove(u'\'');
        v.remove(u'"');
        const QString found = ExtractCheckFromMemo(v);
        T.SetCheckNum(found.isEmpty() ? v : found);
    }
    if (const QString *p = r.cell(config.ReferenceField))
        T.SetReference(*p);
    if (const QString *p = r.cell(config.Reference2Field))
        T.SetReference2(*p);
}

void readAmounts(const RowCells &r, const TCSVConfig &config, bool unknownTypeWord, TParsedTransaction &T)
{
    const QString *v = nullptr;
    double amount = 0;
    if (!config.AmountField.isEmpty()) {
        if ((v = r.cell(config.AmountField)) && readAmount(*v, amount))
            bookSigned(T, signedByType(amount, T.TransactionType()));
    } else if (config.AmountInField != config.AmountOutField) {
        if ((v = r.cell(config.AmountInField)) && readAmount(*v, amount))
            T.SetAmountIn(std::fabs(amount));
        if ((v = r.cell(config.AmountOutField)) && readAmount(*v, amount))
            T.SetAmountOut(std::fabs(amount));
    } else if ((v = r.cell(config.AmountInField)) && readAmount(*v, amount)) {
        // one signed column: a debit word forces money out, a credit word keeps the sign as written
        bookSigned(T, T.TransactionType() == TransactionSide::Debit ? -std::fabs(amount) : amount);
    }
    if (unknownTypeWord)
        T.SetTransactionType(T.Amount() < 0 ? TransactionSide::Debit : TransactionSide::Credit);
}

// "N/A" in any case of its letters
bool isNotApplicable(const QString &s)
{
    return s.size() == 3 && (s[0] == u'N' || s[0] == u'n') && s[1] == u'/' && (s[2] == u'A' || s[2] == u'a');
}

void readName(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    if (config.NameField.isEmpty())
        return;
    const QString &name = r.text(config.NameField);
    if (!name.isEmpty())
        T.SetRawName(name);
    if (T.CheckNum().isEmpty() || isNotApplicable(T.CheckNum()))
        T.SetCheckNum(ExtractCheckFromMemo(name));
}

void readMemo(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    if (config.MemoField.isEmpty())
        return;
    const QString &memo = r.text(config.MemoField);
    if (!memo.isEmpty())
        T.SetMemoAndRawMemo(memo);
    // "Details1", "Details2", "Details3": one memo spread over numbered columns
    const QString &memoName = config.MemoField;
    if (memoName.endsWith(u'1') && !memoName.startsWith(u"Field"_s)) {
        const std::vector<qsizetype> &parts = r.columns.continuations(memoName);
        if (!parts.empty()) {
            QString rawMemo = T.RawMemo();
            for (const qsizetype i : parts)
                rawMemo += u' ' + (i < r.row.size() ? trimmedCell(r.row[i]) : QString());
            T.SetRawMemo(rawMemo);
            T.SetMemo(T.RawMemo());
        }
    }
    if (T.CheckNum().isEmpty())
        T.SetCheckNum(ExtractCheckFromMemo(memo));
}

void readBookkeeping(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    const QString *v = nullptr;
    if ((v = r.cell(config.CategoryField)))
        T.SetRawCategory(*v);
    if ((v = r.cell(config.TagField)))
        T.SetRawTag(*v);
    if ((v = r.cell(config.ParentClassField)))
        T.SetParentClass(*v);
    if ((v = r.cell(config.ClassField)))
        T.SetRawClass(*v);
    if ((v = r.cell(config.IIFTypeField)))
        T.SetIIFType(*v);
    if ((v = r.cell(config.InvItemFIeld)))
        T.SetInvItem(*v);
    if ((v = r.cell(config.AddressField)))
        T.SetAddress(*v);
    if ((v = r.cell(config.ClearedField)))
        T.SetCleared(*v);
    if ((v = r.cell(config.ReimbursedField)))
        T.SetReimbursed(*v);
}

void readInvestment(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    QString v;
    if (r.cell(config.InvestmentActionField, v))
        T.SetInvestmentAction(v);
    if (r.cell(config.SecurityNameField, v)) {
        T.SetSecurityName(v);
        T.SetSecurityType(u"INTERNAL"_s);
        T.RegisterSecurityByName();
    }
    if (r.cell(config.TickerField, v)) {
        T.SetTicker(v);
        T.RegisterSecurityByName();
    }
    if (!config.PriceField.isEmpty())
        T.SetPrice(r.number(config.PriceField));
    if (!config.QuantityField.isEmpty())
        T.SetQuantity(r.number(config.QuantityField));
    if (!config.CommissionField.isEmpty())
        T.SetCommission(std::fabs(r.number(config.CommissionField)));
    if (!config.AmountTransferredField.isEmpty())
        T.SetAmountTransferred(r.number(config.AmountTransferredField));
    if (!config.BalanceField.isEmpty())
        T.SetBalance(r.number(config.BalanceField));
}

void assignRowAccount(const RowCells &r, const TCSVConfig &config, const QString &label, TParsedTransaction &T)
{
    const QString bankId = r.optional(config.BankIDField);
    const QString accountName = r.optional(config.AccountField);
    const QString accountNumber = r.optional(config.AccountIDField);
    QString currency = r.optional(config.CurrencyField);
    int currencyNumber = 0;
    // "840" is no currency code; a text starting with a letter is read as no number ("EUR")
    if (currency.size() != 3 || (!isAsciiLetter(currency.at(0).unicode()) && isWholeNumber(currency, currencyNumber)))
        currency.clear();
    const QString rawType = r.optional(config.AccountTypeField);
    const QString accountLabel = TParsedAccount::GetAccountLabel(accountName, accountNumber, rawType);
    LastAccount *last = r.accounts;
    TParsedAccount *account = nullptr;
    if (last && last->account && last->labelsVersion == AccountRegistry().labelsVersion()
        && sameText(last->label, accountLabel)) {
        account = T.SwitchAccount(last->account);
    } else {
        account = T.AssignAccount(accountLabel, label);
        if (last) {
            // a new account does not always carry the label asked for
            const bool found = account && AccountRegistry().findByLabel(accountLabel) == account;
            *last = {accountLabel, AccountRegistry().labelsVersion(), found ? account : nullptr};
        }
    }
    if (!account
        || (bankId.isEmpty() && accountName.isEmpty() && accountNumber.isEmpty() && currency.isEmpty()
            && rawType.isEmpty()))
        return;
    // the account keeps the values of its last row, empty ones included
    account->SetAccountName(accountName);
    account->SetAccountRawType(rawType);
    if (!rawType.isEmpty())
        account->SetAccountType(TParsedAccount::GetAccountType(rawType));
    if (account->AccountType() == 0)
        account->SetAccountType(TParsedAccount::GetAccountType(accountName));
    account->SetBankID(bankId);
    account->SetAccountID(accountNumber);
    account->SetCurrency(currency);
}

void readSplitParts(const RowCells &r, const TCSVConfig &config, TParsedTransaction &T)
{
    const QString *splitFields[] = {&config.Split1Field, &config.Split2Field, &config.Split3Field, &config.Split4Field,
                                    &config.Split5Field, &config.Split6Field, &config.Split7Field, &config.Split8Field};
    for (int k = 1; k <= 8; ++k) {
        const QString &field = *splitFields[k - 1];
        if (field.isEmpty())
            continue;
        auto part = std::make_unique<TParsedTransaction>();
        part->SetCategory(k);
        part->SetRawCategory(field);
        part->SetRawName(T.RawName());
        const QString *v = r.cell(field);
        double amount = 0;
        if (v && readAmount(*v, amount))
            part->SetSplitAmount(amount);
        T.AddSplitTransaction(std::move(part));
    }
}

// A row with a price or a quantity: security name, action and unsigned figures.
void completeInvestment(TParsedTransaction &T)
{
    if (T.Price() == 0 && T.Quantity() == 0)
        return;
    if (T.SecurityName().isEmpty() && !T.RawMemo().isEmpty()) {
        // "ACME CORP CL A 100 SH" -> "ACME CORP"
        QString text = rtl::upperAscii(T.RawMemo());
        text = rtl::replace(text, u" WASH SALE "_s, u"@"_s, rtl::ReplaceFirst);
        text = rtl::replace(text, u" SPONS ADR "_s, u"@"_s, rtl::ReplaceFirst);
        text = rtl::replace(text, u" CL A "_s, u"@"_s, rtl::ReplaceFirst);
        const qsizetype at = text.indexOf(u'@');
        if (at >= 0)
            T.SetSecurityName(rtl::trim(QStringView(text).left(at)));
    }
    if (T.InvestmentAction().isEmpty() && kInvestmentWords.contains(rtl::upperAscii(T.TransType()) + u','))
        T.SetInvestmentAction(T.TransType());
    const QString action = rtl::upperAscii(T.InvestmentAction());
    if (action == u"SALE"_s || action == u"SOLD"_s)
        T.SetInvestmentAction(u"SELL"_s);
    else if (action == u"PURCHASE"_s || action == u"BOUGHT"_s)
        T.SetInvestmentAction(u"BUY"_s);
    if (!T.SecurityName().isEmpty() && T.InvestmentAction().isEmpty()) {
        if (T.Amount() > 0)
            T.SetInvestmentAction(u"BUY"_s);
        else if (T.Amount() < 0)
            T.SetInvestmentAction(u"SELL"_s);
    }
    T.SetQuantity(std::fabs(T.Quantity()));
    T.SetPrice(std::fabs(T.Price()));
}

// Which groups of roles a layout has any column for: most have none of the bookkeeping, investment or split ones.
struct RoleGroups
{
    bool bookkeeping = true;
    bool investment = true;
    bool splits = true;

    static RoleGroups of(const TCSVConfig &c)
    {
        const auto any = [](std::initializer_list<const QString *> fields) {
            return std::any_of(fields.begin(), fields.end(), [](const QString *f) { return !f->isEmpty(); });
        };
        RoleGroups g;
        g.bookkeeping = any({&c.CategoryField, &c.TagField, &c.ParentClassField, &c.ClassField, &c.IIFTypeField,
                             &c.InvItemFIeld, &c.AddressField, &c.ClearedField, &c.ReimbursedField});
        g.investment = any({&c.InvestmentActionField, &c.SecurityNameField, &c.TickerField, &c.PriceField,
                            &c.QuantityField, &c.CommissionField, &c.AmountTransferredField, &c.BalanceField});
        g.splits = any({&c.Split1Field, &c.Split2Field, &c.Split3Field, &c.Split4Field, &c.Split5Field, &c.Split6Field,
                        &c.Split7Field, &c.Split8Field});
        return g;
    }
};

bool rowToTransaction(const ColumnIndex &columns, const QStringList &row, const TCSVConfig &config,
                      const QString &label, TParsedTransaction &T, RepeatedDateReading *dates = nullptr,
                      LastAccount *accounts = nullptr, const RoleGroups &groups = {})
{
    const RowCells r{columns, row, dates, accounts, {}};
    readDate(r, config, T);
    const bool unknownTypeWord = readTypeWord(r, config, T);
    readCheckAndReferences(r, config, T);
    readAmounts(r, config, unknownTypeWord, T);
    readName(r, config, T);
    readMemo(r, config, T);
    if (groups.bookkeeping)
        readBookkeeping(r, config, T);
    if (groups.investment)
        readInvestment(r, config, T);
    assignRowAccount(r, config, label, T);
    if (groups.splits)
        readSplitParts(r, config, T);
    completeInvestment(T);
    return T.isTouched() && (T.Date() != 0 || T.Amount() != 0 || T.Quantity() != 0);
}

bool containsTotalMarker(const QStringList &row)
{
    for (const QString &c : row)
        if (rtl::upperAscii(c).contains(u"TOTAL:"_s))
            return true;
    return false;
}

// The order ConvertDate starts from for the layout's date order: an order text, else m/d/y; empty: the preferred.
QString readingOrder(const QString &dateFormat)
{
    if (dateFormat.isEmpty())
        return TDateHelper::GetCurrentDateFormat();
    for (const QString &order : TDateHelper::GetDefaultDateFormats())
        if (rtl::sameTextLocale(order, dateFormat))
            return order;
    return TDateHelper::GetDefaultDateFormats().first();
}

// The opening-balance test of a row's memo. Match strips the memo of blanks and some punctuation, upper-cases it
// and looks for a phrase at its start. Letters a-z, A-Z and digits at the start of a memo are none of those and stay
// where they are, upper-cased: when no phrase begins with them ("REF 12", "SUPERMARKT"), there is nothing to look
// for, and the common memo costs a few comparisons.
class OpeningBalanceTest
{
public:
    OpeningBalanceTest()
        : m_phrases(CSVScanKeywords::OpeningBalancePhrases())
    {
        // the phrases as Match reads them: upper-cased, without blanks and dots
        QString list = rtl::upperLocale(m_phrases);
        list.remove(u' ');
        list.remove(u'.');
        for (const QString &item : rtl::splitCommaText(list))
            if (!item.isEmpty())
                m_items << item;
    }

    bool operator()(const QString &memo) const
    {
        constexpr qsizetype kLook = 8;
        char16_t start[kLook];
        qsizetype n = 0;
        for (; n < kLook && n < memo.size(); ++n) {
            const char16_t c = memo[n].unicode();
            if (c >= u'a' && c <= u'z')
                start[n] = char16_t(c - 32);
            else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                start[n] = c;
            else
                break;
        }
        if (n > 0) {
            const QStringView begins(start, n);
            const auto agrees = [&begins](const QString &item) {
                const qsizetype k = std::min(item.size(), begins.size());
                return item.front() == begins.front() && QStringView(item).first(k) == begins.first(k);
            };
            if (std::none_of(m_items.cbegin(), m_items.cend(), agrees))
                return false;
        }
        return TMatchHelper::Match(memo, m_phrases, false, true);
    }

private:
    const QString &m_phrases;
    QStringList m_items; // as Match reads them
};

bool allEmpty(const QStringList &row)
{
    for (const QString &c : row)
        if (!c.isEmpty())
            return false;
    return true;
}

} // namespace

QString CSVFieldByName(const QString &name, const QStringList &names, const QStringList &row)
{
    QString value;
    CSVFieldByNameExists(name, names, row, value);
    return value;
}

bool CSVFieldByNameExists(const QString &name, const QStringList &names, const QStringList &row, QString &value)
{
    value.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (rtl::sameTextLocale(names[i], name)) {
            if (i < row.size())
                value = rtl::trim(row[i]);
            return true;
        }
    }
    return false;
}

bool RowToTransaction(int /*rowIndex*/, const QStringList &names, const QStringList &row, const TCSVConfig &config,
                      const QString &label, TParsedTransaction &T)
{
    return rowToTransaction(ColumnIndex(names), row, config, label, T);
}

int ScanCSV(const QStringList &sourceLines, const TCSVConfig &config, QStringList *names, const QString &label,
            const TCSVRowCallback &rowCallback, const TCSVHeaderCallback &headerCallback,
            TParsedTransactionList *transactions)
{
    TDateHelper::ConsiderDotAsSeparator(true);
    // Only this file's dates prove an order; until one does, the rows stand as read.
    const QString readOrder = readingOrder(config.CDateFormat);
    TDateHelper::SetConfirmedDateFormat(readOrder);
    QStringList trimmed = sourceLines;
    TrimStrings(trimmed);
    // read only from here: a non-const look-up would copy a list still shared with the caller's, line by line
    const QStringList &lines = trimmed;

    QStringList localNames;
    QStringList &header = names ? *names : localNames;
    header.clear();
    GetHeader(lines, header, config);
    if (headerCallback)
        headerCallback(header);
    const ColumnIndex columns(header);

    const int hasHeader = config.CHasHeader ? 1 : 0;
    const qsizetype firstDataLine = config.StartLine <= 1 ? hasHeader : qsizetype(config.StartLine) + hasHeader - 1;
    const qsizetype firstAppended = transactions ? qsizetype(transactions->size()) : 0;

    const OpeningBalanceTest isOpeningBalance;
    TRowDateTests dateTests;
    RepeatedDateReading dates;
    LastAccount lastAccount;
    const RoleGroups groups = RoleGroups::of(config);
    int added = 0;
    qsizetype undated = 0; // rows added without a date
    QString debitWord;
    QString creditWord;
    QStringList row;
    for (qsizetype i = firstDataLine; i < lines.size(); ++i) {
        const QString &line = lines[i];
        SplitCSVLine(line, row, config.CFieldSeparator);
        const qsizetype splitCount = row.size();
        // a line without the separator splits into one cell at most (a no-break space splits as a space)
        if ((splitCount < 2 || config.CFieldSeparator == u' ') && !line.contains(config.CFieldSeparator))
            continue;
        while (row.size() < header.size())
            row.append(QString());
        if (allEmpty(row)) {
            const TRowDateTests::Live live(dateTests);
            ParseCSVLine(line, row, config.CFieldSeparator); // for its dot rule alone: rare, and plainly the same
            continue;
        }
        dateTests.row(row, splitCount, line, config.CFieldSeparator);
        if (i == lines.size() - 1 && firstDataLine > 1 && containsTotalMarker(row))
            break; // "Total:,,1234.56" closing a statement that had a preamble
        if (rowCallback)
            rowCallback(quint32(i), header, row, config, label);
        if (!transactions)
            continue;
        // the date tests of the row's roles confirm after the row's own
        const TRowDateTests::Live live(dateTests);

        auto T = std::make_unique<TParsedTransaction>();
        if (!rowToTransaction(columns, row, config, label, *T, &dates, &lastAccount, groups))
            continue;
        if (T->Date() == 0 && T->Amount() == 0
            && TMatchHelper::Match(T->RawMemo(), CSVScanKeywords::TotalsPhrases(), false, true))
            continue; // "Closing balance 5 shares"
        if (isOpeningBalance(T->RawMemo()))
            continue; // "Saldo anterior" with a date and an amount is no deposit
        TParsedTransaction *added_T = T.get();
        transactions->push_back(std::move(T));
        ++added;
        added_T->SetRow(int(transactions->size()));
        if (added_T->Date() == 0) {
            ++undated;
            // not stored: this only lets the text confirm its day-month order
            TDate ignored = 0;
            TDateHelper::ConvertDate(added_T->RawDate(), ignored, 0);
        }
        if (debitWord.isEmpty() && added_T->TransactionType() == TransactionSide::Debit
            && !added_T->TransType().isEmpty())
            debitWord = added_T->TransType();
        if (creditWord.isEmpty() && added_T->TransactionType() == TransactionSide::Credit
            && !added_T->TransType().isEmpty())
            creditWord = added_T->TransType();
    }
    dateTests.settle();

    if (!transactions)
        return added;

    // Only this scan's rows: an earlier file in the same list keeps its signs and its proven dates.
    const auto appended = [&] { return std::span(transactions->begin() + firstAppended, transactions->end()); };
    if (debitWord.isEmpty() && !creditWord.isEmpty()) {
        // only credits are marked ("CR"): the unmarked rows are debits
        for (auto &T : appended())
            if (T->TransType().isEmpty())
                T->SetAmount(-T->Amount());
    }
    // Also when an earlier file made the proven order preferred, or the user chose another one to read in.
    const bool rescan = TDateHelper::RescanNeeded() || TDateHelper::ConfirmedDateFormat() != readOrder;
    if (rescan) {
        TDateHelper::SetConfirmedAsPreferredDateFormat();
        // a reading right after the same one gives the same date and leaves the same state
        QString lastText;
        bool lastOk = false;
        TDate lastDate = 0;
        bool first = true;
        for (auto &T : appended()) {
            const QString text = T->RawDate();
            if (first || text != lastText) {
                first = false;
                lastText = text;
                lastDate = 0;
                lastOk = TDateHelper::ConvertDate(text, lastDate, 0);
            }
            if (lastOk)
                T->SetDate(lastDate);
        }
    }
    // In a dated statement a row without a date ("Pending", "Total movements,,100") is no transaction of it. When
    // every row was read with a date and none was read again, none goes and the rows keep their numbers.
    if (undated == 0 && !rescan)
        return added;
    const auto dated = [](const std::unique_ptr<TParsedTransaction> &T) { return T->Date() != 0; };
    if (!config.DateField.isEmpty() && std::any_of(appended().begin(), appended().end(), dated)) {
        const auto kept = std::stable_partition(transactions->begin() + firstAppended, transactions->end(), dated);
        added -= int(transactions->end() - kept);
        transactions->erase(kept, transactions->end());
        for (qsizetype i = firstAppended; i < qsizetype(transactions->size()); ++i)
            (*transactions)[i]->SetRow(int(i + 1));
    }
    return added;
}
