/*
 * Keeps parsed statement rows (TParsedTransaction), the accounts they belong to (TParsedAccount)
 * and a table of securities, all in process-wide registries. Each transaction holds its common
 * fields directly and its rarely used ones in Rare and Refs records that are only allocated on the
 * first non-default write. An account lists its transactions as raw pointers, and each transaction
 * remembers its slot in that list. A removal nulls its slot, and the list is compacted later, so
 * every removal must go through the account or clearTransactionList. An account tracks its first
 * and last dates with counts and recomputes them only when an extreme's last holder leaves.
 * finalizeTransactionModel tears everything down at the end.
 */
#include "ParsedTransaction.h"

#include <bit>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <QElapsedTimer>
#include <QSet>

#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The type given to securities registered by name, and to any security that RegisterSecurityLookup
// gets with an empty type.
const QString InternalType = u"INTERNAL"_s;

// A date that counts for the account's first and last date: set and a real number.
bool isDated(TDate d)
{
    // Zero means no date was set. NaN and infinities are excluded because they would break the <
    // and == comparisons in noteDateAdded.
    return d != 0 && std::isfinite(d);
}

// " Acme Corp " gives "ACME CORP". TSecurityList case-folds keys again, so only the trimming
// changes which security is found.
QString nameKey(const QString &securityName)
{
    return rtl::upperAscii(rtl::trim(securityName));
}

// ("stock", "123") gives "STOCK:123". Only the type is upper-cased here; the id is left as given.
QString idKey(const QString &type, const QString &id)
{
    return rtl::upperAscii(type) + u':' + id;
}

// TSecurityList stores and looks up keys only in this form, so lookups ignore case, including
// beyond ASCII.
QString foldKey(const QString &key)
{
    return key.toCaseFolded();
}

// Stays null until Securities() is first called. securitiesCreated() tests for this, so the
// populate methods do nothing in a run that never registered a security. finalizeTransactionModel
// resets it.
std::unique_ptr<TSecurityList> &securityRegistry()
{
    static std::unique_ptr<TSecurityList> registry;
    return registry;
}

// Milliseconds on the monotonic clock, wrapping at 32 bits like the platform's tick count.
quint32 tickCount()
{
    // msecsSinceReference counts from the monotonic clock's reference point. The cast keeps only
    // the low 32 bits.
    QElapsedTimer timer;
    timer.start();
    return quint32(timer.msecsSinceReference());
}

// One pass of replace leaves doubles behind: four blanks become two. So it repeats until none is
// left, which turns "A    B" into "A  B" and then "A B".
QString collapseDoubleBlanks(QString s)
{
    while (s.contains(u"  "_s))
        s.replace(u"  "_s, u" "_s);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TParsedTransaction

TParsedTransaction::TParsedTransaction() = default;

// A null account leaves the transaction unattached. Otherwise AddTransaction sets FAccount and the
// list slot.
TParsedTransaction::TParsedTransaction(TParsedAccount *anAccount)
{
    if (anAccount)
        anAccount->AddTransaction(this);
}

// The account is looked up by label and created if none has that label. See AssignAccount.
TParsedTransaction::TParsedTransaction(const QString &anAccountLabel, const QString &AFileName)
{
    AssignAccount(anAccountLabel, AFileName);
}

// Readers of a transaction with no Rare record share one default record, so reads give empty texts
// and zeros without allocating.
const TParsedTransaction::Rare &TParsedTransaction::rare() const
{
    static const Rare none;
    return m_rare ? *m_rare : none;
}

// Allocates on the first write. After that the record stays for the life of the transaction.
TParsedTransaction::Rare &TParsedTransaction::rareForWrite()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

// A write of the default value allocates nothing. Once a record exists, every write goes through,
// so resetting a field to empty does overwrite the old value.
template <typename Value>
void TParsedTransaction::setRare(Value Rare::*field, const Value &value)
{
    // An empty text or +0 needs no record: the getters give exactly that without one.
    if constexpr (std::is_floating_point_v<Value>) {
        // -0.0 equals 0 but still allocates, so that a stored negative zero keeps its sign.
        if (!m_rare && value == 0 && !std::signbit(value))
            return;
    } else if (!m_rare && value.isEmpty()) {
        return;
    }
    rareForWrite().*field = value;
}

// The empty Refs record, shared by all transactions.
const TParsedTransaction::Refs TParsedTransaction::noRefs;

// Unlike setRare, this tells null from empty: only a null text skips the allocation. SetCheckNum
// relies on the difference.
void TParsedTransaction::setRef(QString Refs::*field, const QString &value)
{
    // a null text is what the getters give without a record; an empty one is kept as it is
    if (!m_refs) {
        if (value.isNull())
            return;
        m_refs = std::make_unique<Refs>();
    }
    (*m_refs).*field = value;
}

// Clearing Split destroys the owned split parts first, and each of them unlinks from its own
// account. The slot test skips the removal when Destroy or clearTransactionList has already
// unlinked this transaction.
TParsedTransaction::~TParsedTransaction()
{
    if (m_rare)
        m_rare->Split.clear();
    if (FAccount && m_accountSlot >= 0)
        FAccount->RemoveTransaction(this);
}

// Unlinks the transaction from its account's list. The transaction is then freed when the
// parameter goes out of scope, while the account itself stays registered.
void TParsedTransaction::DestroyButKeepAccount(std::unique_ptr<TParsedTransaction> T)
{
    if (T)
        T->detachFromAccount();
}

// FAccount is cleared even when the slot was already -1, so no getter forwards to the account
// afterwards.
void TParsedTransaction::detachFromAccount()
{
    if (FAccount && m_accountSlot >= 0)
        FAccount->RemoveTransaction(this);
    FAccount = nullptr;
}

void TParsedTransaction::SetRow(int value)
{
    FRow = value;
    touch();
}

void TParsedTransaction::SetId(int value)
{
    FId = value;
    touch();
}

void TParsedTransaction::SetRawDate(const QString &value)
{
    FRawDate = value;
    touch();
}

// Dates are compared bit for bit, so NaN equals NaN and +0 differs from -0. The shortcut is also
// skipped while FInitiatedDate is still 0, so the first non-zero date gets copied into it.
void TParsedTransaction::SetDate(TDate value)
{
    if (std::bit_cast<quint64>(value) == std::bit_cast<quint64>(FDate) && (FInitiatedDate != 0 || value == 0)) {
        touch(); // the same date: its account's range stands
        return;
    }
    const TDate old = FDate;
    FDate = value;
    if (FInitiatedDate == 0)
        FInitiatedDate = value;
    // The account is told both dates so that its min/max counts drop the old date and count the
    // new one.
    if (FAccount && m_accountSlot >= 0)
        FAccount->transactionRedated(old, value);
    touch();
}

void TParsedTransaction::SetSettleDate(TDate value)
{
    setRare(&Rare::SettleDate, value);
    touch();
}

void TParsedTransaction::SetTradeDate(TDate value)
{
    setRare(&Rare::TradeDate, value);
    touch();
}

void TParsedTransaction::SetInitiatedDate(TDate value)
{
    FInitiatedDate = value;
    touch();
}

void TParsedTransaction::SetTransactionType(int value)
{
    FTransactionType = value;
    touch();
}

// Setting either side marks the amount as given, even when the value is 0.
void TParsedTransaction::SetAmountIn(double value)
{
    FAmountIn = value;
    FHasAmount = true;
    touch();
}

void TParsedTransaction::SetAmountOut(double value)
{
    FAmountOut = value;
    FHasAmount = true;
    touch();
}

double TParsedTransaction::Amount() const
{
    return FAmountIn - FAmountOut;
}

// -12.5 gives AmountOut 12.5 and AmountIn 0. Both 0 and -0.0 give +0 on both sides.
void TParsedTransaction::SetAmount(double value)
{
    FAmountIn = 0;
    FAmountOut = 0;
    // Zero stays +0.0 in both fields, never -0.0 in AmountOut.
    if (value < 0)
        FAmountOut = -value;
    else if (value != 0)
        FAmountIn = value;
    FHasAmount = true;
    touch();
}

void TParsedTransaction::SetRate(double value)
{
    FRate = value;
    touch();
}

void TParsedTransaction::SetCategory(int value)
{
    FCategory = value;
    touch();
}

// Category "Food" with tag " Lunch " gives "Food /Lunch". With neither set the result is " /", not
// an empty text.
QString TParsedTransaction::RawCategory() const
{
    // Split-part names in the output are built from this text, " /" included.
    return rare().RawJustCategory + u" /"_s + rtl::trim(rare().RawTag);
}

void TParsedTransaction::SetRawCategory(const QString &value)
{
    // The category counts as given even when the cleaned text is empty.
    setRare(&Rare::RawJustCategory, CleanupText(value));
    FHasCategory = true;
    touch();
}

void TParsedTransaction::SetRawClass(const QString &value)
{
    setRare(&Rare::RawClass, value);
    touch();
}

void TParsedTransaction::SetParentClass(const QString &value)
{
    setRare(&Rare::ParentClass, value);
    touch();
}

void TParsedTransaction::SetIIFType(const QString &value)
{
    setRare(&Rare::IIFType, value);
    touch();
}

// "a , b,c" becomes "a,b,c" after the first three replacements, then "a /b /c". RawCategory adds
// its own " /" in front of this.
void TParsedTransaction::SetRawTag(const QString &value)
{
    QString tags = CleanupText(value);
    tags.replace(u" , "_s, u","_s);
    tags.replace(u", "_s, u","_s);
    tags.replace(u" ,"_s, u","_s);
    tags.replace(u","_s, u" /"_s);
    setRare(&Rare::RawTag, tags);
    touch();
}

// The class wins when it is set; otherwise the tag is used.
QString TParsedTransaction::ClassTag() const
{
    return rare().RawClass.isEmpty() ? rare().RawTag : rare().RawClass;
}

// Memo "Rent" with Reference2 "INV-7" gives "Rent INV-7". When both are empty the trim gives "".
QString TParsedTransaction::Notes() const
{
    return rtl::trim(QString(FMemo + u' ' + refs().Reference2));
}

void TParsedTransaction::SetInvItem(const QString &value)
{
    setRare(&Rare::InvItem, value);
    touch();
}

QString TParsedTransaction::Description() const
{
    // The payee when there is one, otherwise the memo.
    return FPayee.isEmpty() ? FMemo : FPayee;
}

QString TParsedTransaction::DescriptionOriginal() const
{
    return Description();
}

QString TParsedTransaction::NotesWithoutCategory() const
{
    // Payee "ACME" with memo "invoice 12" gives "ACME: invoice 12". With only one of them set,
    // that one alone is returned.
    if (!FPayee.isEmpty() && !FMemo.isEmpty())
        return FPayee + u": "_s + FMemo;
    return FPayee.isEmpty() ? FMemo : FPayee;
}

void TParsedTransaction::SetPayee(const QString &value)
{
    // The mapped payee is reset to the new payee, so a mapping has to be set after the payee.
    FPayee = CleanupText(value);
    FMappedPayee = FPayee;
    touch();
}

void TParsedTransaction::SetRawName(const QString &value)
{
    FRawName = CleanupText(value);
    touch();
}

void TParsedTransaction::SetMappedPayee(const QString &value)
{
    FMappedPayee = CleanupText(value);
    touch();
}

void TParsedTransaction::SetNameType(const QString &value)
{
    setRare(&Rare::NameType, CleanupText(value));
    touch();
}

void TParsedTransaction::SetRawMemo(const QString &value)
{
    FRawMemo = CleanupText(value);
    touch();
}

void TParsedTransaction::SetReference(const QString &value)
{
    setRef(&Refs::Reference, CleanupText(value));
    touch();
}

void TParsedTransaction::SetReference2(const QString &value)
{
    setRef(&Refs::Reference2, CleanupText(value));
    touch();
}

void TParsedTransaction::SetCheckNum(const QString &value)
{
    // A null value still clears a check number set earlier. Only a null over a null skips the
    // work.
    if (!value.isNull() || (m_refs && !m_refs->CheckNum.isNull())) // most rows find no check number, again and again
        setRef(&Refs::CheckNum, CleanupText(value));
    touch();
}

void TParsedTransaction::SetAddress(const QString &value)
{
    setRare(&Rare::Address, CleanupText(value));
    touch();
}

void TParsedTransaction::SetAddress2(const QString &value)
{
    setRare(&Rare::Address2, CleanupText(value));
    touch();
}

void TParsedTransaction::SetMemo(const QString &value)
{
    // The raw memo is kept cleaned, and a text that shares its own (allocated, so unchanged) data with it holds
    // the same characters: cleaning it again would give it back.
    const bool sharesRawMemo = value.isSharedWith(FRawMemo) && value.constData() == FRawMemo.constData()
                               && value.size() == FRawMemo.size();
    // Takes the shortcut when value is FRawMemo itself or a copy sharing its buffer: same data
    // pointer and same size.
    FMemo = sharesRawMemo ? value : CleanupText(value);
    FHasMemo = true;
    touch();
}

void TParsedTransaction::SetMemoAndRawMemo(const QString &value)
{
    FMemo = CleanupText(value);
    FHasMemo = true;
    // FRawMemo shares FMemo's buffer through implicit sharing, so passing it back to SetMemo takes
    // the no-cleanup shortcut.
    FRawMemo = FMemo;
    touch();
}

void TParsedTransaction::SetMappedCategory(const QString &value)
{
    setRare(&Rare::MappedCategory, value);
    touch();
}

void TParsedTransaction::SetAlreadyAdded(int value)
{
    FAlreadyAdded = value;
    touch();
}

void TParsedTransaction::SetTransType(const QString &value)
{
    setRare(&Rare::TransType, value);
    touch();
}

void TParsedTransaction::SetOptionSellType(const QString &value)
{
    setRare(&Rare::OptionSellType, value);
    touch();
}

void TParsedTransaction::SetOptionBuyType(const QString &value)
{
    setRare(&Rare::OptionBuyType, value);
    touch();
}

// The account getters below return an empty text, or 0, for a transaction with no account.
QString TParsedTransaction::FileName() const
{
    return FAccount ? FAccount->FileName() : QString();
}

QString TParsedTransaction::AccountName() const
{
    return FAccount ? FAccount->AccountName() : QString();
}

QString TParsedTransaction::BankID() const
{
    return FAccount ? FAccount->BankID() : QString();
}

QString TParsedTransaction::BranchID() const
{
    return FAccount ? FAccount->BranchID() : QString();
}

QString TParsedTransaction::AccountRawType() const
{
    return FAccount ? FAccount->AccountRawType() : QString();
}

QString TParsedTransaction::IntuBID() const
{
    return FAccount ? FAccount->IntuBID() : QString();
}

QString TParsedTransaction::FinancialOrganization() const
{
    return FAccount ? FAccount->FinancialOrganization() : QString();
}

QString TParsedTransaction::FinancialOrganizationID() const
{
    return FAccount ? FAccount->FinancialOrganizationID() : QString();
}

QString TParsedTransaction::AccountID() const
{
    return FAccount ? FAccount->GetAccountID() : QString();
}

int TParsedTransaction::AccountOrderId() const
{
    return FAccount ? FAccount->OrderID() : 0;
}

quint8 TParsedTransaction::AccountType() const
{
    return FAccount ? FAccount->AccountType() : 0;
}

double TParsedTransaction::AccountBalance() const
{
    return FAccount ? FAccount->Balance() : 0;
}

QString TParsedTransaction::ParentAccountType() const
{
    // Both links may be missing: no account, or an account with no parent.
    const TParsedAccount *parent = FAccount ? FAccount->ParentAccount() : nullptr;
    return parent ? parent->AccountRawType() : QString();
}

QString TParsedTransaction::ParentAccountName() const
{
    const TParsedAccount *parent = FAccount ? FAccount->ParentAccount() : nullptr;
    return parent ? parent->AccountName() : QString();
}

QString TParsedTransaction::ParentAccountID() const
{
    const TParsedAccount *parent = FAccount ? FAccount->ParentAccount() : nullptr;
    return parent ? parent->GetAccountID() : QString();
}

QString TParsedTransaction::Currency() const
{
    // A currency set on the transaction overrides the account's currency.
    if (!FCurrency.isEmpty())
        return FCurrency;
    return FAccount ? FAccount->Currency() : QString();
}

void TParsedTransaction::SetCurrency(const QString &value)
{
    FCurrency = CleanupText(value);
    touch();
}

void TParsedTransaction::SetBalance(double value)
{
    FBalance = value;
    touch();
}

void TParsedTransaction::SetEntry(const QString &value)
{
    setRare(&Rare::Entry, value);
    touch();
}

void TParsedTransaction::SetIsAdjustment(bool value)
{
    FIsAdjustment = value;
    touch();
}

void TParsedTransaction::SetBillable(bool value)
{
    FBillable = value;
    touch();
}

void TParsedTransaction::SetCleared(const QString &value)
{
    setRare(&Rare::Cleared, value);
    touch();
}

void TParsedTransaction::SetReimbursed(const QString &value)
{
    setRare(&Rare::Reimbursed, value);
    touch();
}

void TParsedTransaction::SetInvestmentAction(const QString &value)
{
    setRare(&Rare::InvestmentAction, value);
    touch();
}

void TParsedTransaction::SetRawInvestmentAction(const QString &value)
{
    setRare(&Rare::RawInvestmentAction, value);
}

void TParsedTransaction::SetSecurityName(const QString &value)
{
    setRare(&Rare::SecurityName, value);
    touch();
}

void TParsedTransaction::SetSecurityID(const QString &value)
{
    setRare(&Rare::SecurityID, value);
    touch();
}

void TParsedTransaction::SetTicker(const QString &value)
{
    setRare(&Rare::Ticker, value);
    touch();
}

void TParsedTransaction::SetSecurityType(const QString &value)
{
    setRare(&Rare::SecurityType, value);
    touch();
}

double TParsedTransaction::Price() const
{
    const Rare &r = rare();
    // A stored price is returned as it is. So is 0 when there is no quantity, because the formula
    // below would divide by zero.
    if (r.Price != 0 || r.Quantity == 0)
        return r.Price;
    // A zero amount gives no price to derive, so the stored 0 is returned.
    const double amount = Amount();
    if (amount == 0)
        return r.Price;
    // nearbyint under the default rounding mode sends a half to the even neighbour
    const double price = (std::fabs(amount) - std::fabs(rare().Commission)) / std::fabs(rare().Quantity);
    // Amount -1005, commission 5, quantity 10 gives (1005 - 5) / 10 = 100. The result is rounded
    // to four decimals.
    return std::nearbyint(price * 10000) / 10000;
}

void TParsedTransaction::SetPrice(double value)
{
    setRare(&Rare::Price, value);
    touch();
}

void TParsedTransaction::SetQuantity(double value)
{
    setRare(&Rare::Quantity, value);
    touch();
}

void TParsedTransaction::SetCommission(double value)
{
    setRare(&Rare::Commission, value);
    touch();
}

void TParsedTransaction::SetAmountTransferred(double value)
{
    setRare(&Rare::AmountTransferred, value);
    touch();
}

void TParsedTransaction::SetFees(double value)
{
    setRare(&Rare::Fees, value);
    touch();
}

void TParsedTransaction::SetMarkup(double value)
{
    setRare(&Rare::Markup, value);
    touch();
}

void TParsedTransaction::SetSplitPart(bool value)
{
    FSplitPart = value;
    touch();
}

void TParsedTransaction::SetSplitParent(bool value)
{
    FSplitParent = value;
    touch();
}

double TParsedTransaction::SplitAmount() const
{
    // A split parent counts 0, a part counts its own stored split amount, and a plain row counts
    // its amount.
    if (FSplitParent)
        return 0;
    if (FSplitPart)
        return rare().SplitAmount;
    return Amount();
}

void TParsedTransaction::SetSplitAmount(double value)
{
    setRare(&Rare::SplitAmount, value);
    touch();
}

double TParsedTransaction::OutputAmount() const
{
    // A split parent still gives its full Amount() here, unlike SplitAmount().
    return FSplitPart ? SplitAmount() : Amount();
}

void TParsedTransaction::SetTouched()
{
    FTouched = true;
}

void TParsedTransaction::SetNotTouched()
{
    FTouched = false;
}

int TParsedTransaction::AddSplitTransaction(std::unique_ptr<TParsedTransaction> T)
{
    // A null part returns -1 and leaves this transaction unmarked. Otherwise the part is owned by
    // Split and its index is returned.
    if (!T)
        return -1;
    SetSplitParent(true);
    T->SetSplitPart(true);
    TParsedTransactionList &split = rareForWrite().Split;
    split.push_back(std::move(T));
    return int(split.size()) - 1;
}

double TParsedTransaction::GetSplitAmounts(int part) const
{
    // An index out of range gives 0 rather than failing.
    if (part < 0 || size_t(part) >= Split().size())
        return 0;
    return Split()[size_t(part)]->SplitAmount();
}

QString TParsedTransaction::GetSplitCategory(int part) const
{
    // An index out of range gives an empty text.
    if (part < 0 || size_t(part) >= Split().size())
        return QString();
    return Split()[size_t(part)]->RawCategory();
}

TParsedAccount *TParsedTransaction::AssignAccount(const QString &anAccountLabel, const QString &AFileName)
{
    // A new account is registered under its own label, which stays "Default" until its name, ID or
    // type is set. Only after that does a later call with the same label find it.
    TParsedAccount *account = AccountRegistry().findOrCreate(anAccountLabel, AFileName);
    return SwitchAccount(account);
}

TParsedAccount *TParsedTransaction::SwitchAccount(TParsedAccount *A)
{
    if (!A)
        return nullptr;
    // Re-adding to the same account is skipped unless the transaction was unlinked, which shows as
    // slot -1.
    if (A != FAccount || m_accountSlot < 0)
        A->AddTransaction(this); // takes it off the old account's list first
    touch();
    return A;
}

void TParsedTransaction::RegisterSecurityByName()
{
    // Securities registered by name share the list with RegisterSecurityLookup's "TYPE:ID" keys.
    // Only a key equal after case folding is found.
    const QString key = nameKey(rare().SecurityName);
    if (key.isEmpty())
        return;
    TSecurityList &registry = Securities();
    qsizetype index = registry.indexOf(key);
    TSecurity *security = nullptr;
    if (index < 0) {
        auto created = std::make_unique<TSecurity>();
        security = created.get();
        index = registry.add(key, std::move(created));
        // New securities here get their 1-based position as ID text: the first one gets "1".
        security->ID = QString::number(index + 1);
        security->TypeID = InternalType;
        security->Name = rare().SecurityName;
        if (!rare().Ticker.isEmpty())
            security->Ticker = rare().Ticker;
    } else {
        security = registry.at(index);
        if (!rare().Ticker.isEmpty())
            security->Ticker = rare().Ticker; // the latest ticker wins
        else
            SetTicker(security->Ticker);
    }
    SetSecurityID(security->ID);
    SetSecurityType(security->TypeID);
}

void TParsedTransaction::PopulateSecurityByName()
{
    if (!securitiesCreated())
        return;
    if (rare().SecurityName.isEmpty()) {
        // With no name, the ID and type are cleared. A name that is not registered leaves all
        // three fields as they are.
        setRare(&Rare::SecurityID, QString());
        setRare(&Rare::SecurityType, QString());
        return;
    }
    const TSecurityList &registry = Securities();
    const qsizetype index = registry.indexOf(nameKey(rare().SecurityName));
    if (index < 0)
        return;
    const TSecurity *security = registry.at(index);
    setRare(&Rare::SecurityID, security->ID);
    setRare(&Rare::SecurityType, security->TypeID);
    setRare(&Rare::Ticker, security->Ticker);
}

void TParsedTransaction::PopulateSecurityById()
{
    // Nothing happens before any security exists or while the transaction has no security ID.
    if (!securitiesCreated() || rare().SecurityID.isEmpty())
        return;
    // An empty type stays empty here: "INTERNAL:" is not assumed.
    const TSecurityList &registry = Securities();
    // The key is not upper-cased here, but TSecurityList folds case, so "stock:12" finds
    // "STOCK:12".
    const qsizetype index = registry.indexOf(rare().SecurityType + u':' + rare().SecurityID);
    if (index < 0)
        return;
    const TSecurity *security = registry.at(index);
    setRare(&Rare::SecurityName, security->Name);
    setRare(&Rare::Ticker, security->Ticker);
}

void TParsedTransaction::EnhanceMemo()
{
    static const QString phrases = u"\"DEBIT PURCHASE\",\"DEBIT CARD PURCHASE\",\"Mobile Purchase Sign Based\","
                                   "\"DEBIT PIN PURCHASE\",\"POS PURCHASE\",\"BILL PAYMENT\","
                                   "\"ACH ELECTRONIC CREDIT\",\"OTHER DECREASE\",\"INCOMING WIRE TRANSFER\""_s;
    // Match compares normalised texts, so "Debit-Purchase" counts as DEBIT PURCHASE. In the exact
    // branch the memo replaces the payee even when the memo is empty.
    if (TMatchHelper::Match(FPayee, phrases, true, true)) {
        // payee "POS PURCHASE", memo "STARBUCKS 123": the memo names the merchant
        FPayee = FMemo;
    } else if (TMatchHelper::Match(FPayee, phrases, false, true) && !FMemo.isEmpty() && FPayee != FMemo) {
        // payee "BILL PAYMENT 0412", memo "CITY WATER": swap, keeping the bank's phrase in the memo
        const QString oldPayee = FPayee;
        FPayee = FMemo;
        FMemo = FMemo + u' ' + oldPayee;
    } else if (FPayee != FMemo && TMatchHelper::Match(FMemo, phrases, false, true)) {
        // payee "CITY WATER", memo "BILL PAYMENT 0412": the memo gains the payee in front
        FMemo = FPayee + u' ' + FMemo;
    }
    // Every branch, including no match, leaves single blanks only.
    FPayee = collapseDoubleBlanks(FPayee);
    FMemo = collapseDoubleBlanks(FMemo);
}

int TParsedTransaction::NeedReverse() const
{
    // Memo and payee are joined with no blank between them, and spaces do not count in Match, so
    // "PAYMENT THANK YOU" holds PAYMENTTHANK.
    const QString text = rtl::upperAscii(QString(FMemo + FPayee));
    const double amount = Amount();
    // 1 means the sign is the reverse of what the rule expects, -1 means it already fits, and 0
    // means no rule applied. The payment rule runs last and overrides the purchase rule.
    int result = 0;
    // a positive 4.50 at STARBUCKS: a small purchase should be money out
    if (amount != 0 && std::fabs(amount) < 200
        && TMatchHelper::Match(text, u"\"STARBUCKS\",\"DONALDS\",\"SHELL\",\"EXXO\""_s, false, false))
        result = amount > 0 ? 1 : -1;
    // "PAYMENT THANK YOU" of -500 on a card statement: a payment should be money in
    if (TMatchHelper::Match(text, u"\"PAYMENTTHANK\""_s, false, false)) {
        if (amount < 0)
            result = 1;
        else if (amount > 0)
            result = -1;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// TParsedAccount

TParsedAccount::TParsedAccount(const QString &AFileName)
    : FFileName(AFileName)
{
}

TParsedAccount::~TParsedAccount()
{
    // Reached with listed transactions only when the registry itself goes at exit: leave them no dangling link.
    for (TParsedTransaction *T : FTransactions) {
        if (T) {
            T->FAccount = nullptr;
            T->m_accountSlot = -1;
        }
    }
}

TParsedAccount *TParsedAccount::Create(const QString &AFileName)
{
    // The account is added to the registry before its list ID is made, so count() already includes
    // it: the third account gets "A3-" followed by the tick count.
    std::unique_ptr<TParsedAccount> created(new TParsedAccount(AFileName));
    TParsedAccount *account = created.get();
    TAccountRegistry &registry = AccountRegistry();
    registry.add(std::move(created));
    account->FListID = u"A"_s + QString::number(registry.count()) + u'-' + QString::number(tickCount());
    return account;
}

void TParsedAccount::Destroy(TParsedAccount *A)
{
    if (!A)
        return;
    // Their owners free them later; a link to the account would then dangle.
    for (TParsedTransaction *T : A->Transactions()) {
        T->m_accountSlot = -1;
        T->FAccount = nullptr;
    }
    // The account's list and dates are reset to empty before it leaves the registry.
    A->FTransactions.clear();
    A->m_liveCount = 0;
    A->FMinDate = A->FMaxDate = 0;
    A->m_minCount = A->m_maxCount = 0;
    A->m_datesStale = false;

    // owned keeps the account alive until this function returns, so the notifiers still get a
    // valid pointer. If A was not registered, owned is null and nothing is freed.
    std::unique_ptr<TParsedAccount> owned = AccountRegistry().take(A);
    // The notifiers run from a copy, so one that adds a notifier cannot break the loop.
    const std::vector<TNotifyEvent> notifiers = A->FNotifiers;
    for (const TNotifyEvent &notify : notifiers) {
        if (notify)
            notify(A);
    }
}

void TParsedAccount::SetAccountID(const QString &value)
{
    if (value == FAccountID)
        return; // the same label: nothing to move (a scan sets every row's account again)
    const QString old = AccountLabel();
    FAccountID = value;
    // The label index entry moves from the old label to the new one.
    relabel(old);
}

void TParsedAccount::SetAccountName(const QString &value)
{
    if (value == FAccountName)
        return; // the same label: nothing to move (a scan sets every row's account again)
    const QString old = AccountLabel();
    FAccountName = value;
    relabel(old);
}

void TParsedAccount::SetAccountRawType(const QString &value)
{
    if (value == FAccountRawType)
        return; // the same label: nothing to move (a scan sets every row's account again)
    const QString old = AccountLabel();
    FAccountRawType = value;
    relabel(old);
}

void TParsedAccount::relabel(const QString &oldLabel)
{
    // A label change caused by a field that no label uses (for example, the type once a name is
    // set) moves nothing.
    const QString label = AccountLabel();
    if (label == oldLabel || !m_registered)
        return; // a notifier may still change an account that is leaving
    TAccountRegistry &registry = AccountRegistry();
    registry.unindexLabel(this, oldLabel);
    registry.indexLabel(this, label);
}

const std::vector<TParsedTransaction *> &TParsedAccount::Transactions() const
{
    // The list has holes when its size differs from the live count. The returned reference changes
    // with the next add or remove, and compaction renumbers the slots.
    if (qsizetype(FTransactions.size()) != m_liveCount)
        compact();
    return FTransactions;
}

void TParsedAccount::compact() const
{
    qsizetype out = 0;
    // Keeps the order of the remaining transactions and rewrites each one's slot to its new
    // position.
    for (TParsedTransaction *T : FTransactions) {
        if (!T)
            continue;
        T->m_accountSlot = out;
        FTransactions[size_t(out++)] = T;
    }
    FTransactions.resize(size_t(out));
}

void TParsedAccount::AddTransaction(TParsedTransaction *T)
{
    if (!T)
        return;
    // Already listed here: adding again would append a second entry.
    if (T->FAccount == this && T->m_accountSlot >= 0)
        return;
    // One list at a time: a transaction listed twice would be left behind, freed, in the other account.
    if (T->FAccount && T->m_accountSlot >= 0)
        T->FAccount->RemoveTransaction(T);
    T->FAccount = this;
    // The new transaction goes at the end, and its date is counted into the account's min/max.
    T->m_accountSlot = qsizetype(FTransactions.size());
    FTransactions.push_back(T);
    ++m_liveCount;
    noteDateAdded(T->FDate);
}

void TParsedAccount::RemoveTransaction(TParsedTransaction *T)
{
    if (!T || T->FAccount != this || T->m_accountSlot < 0)
        return;
    // The slot is nulled, not erased, so the slots of the other transactions stay valid.
    const size_t slot = size_t(T->m_accountSlot);
    T->m_accountSlot = -1;
    --m_liveCount;
    if (m_liveCount == 0) {
        FTransactions.clear();
        FMinDate = FMaxDate = 0;
        m_minCount = m_maxCount = 0;
        m_datesStale = false;
        return;
    }
    FTransactions[slot] = nullptr;
    // Removal from the end (a list freed last first) leaves no holes behind.
    while (!FTransactions.empty() && !FTransactions.back())
        FTransactions.pop_back();
    // Holes are squeezed out once they outnumber the listed transactions, so removal stays O(1) on average.
    if (qsizetype(FTransactions.size()) > 2 * m_liveCount + 16)
        compact();
    noteDateRemoved(T->FDate);
}

void TParsedAccount::transactionRedated(TDate oldDate, TDate newDate)
{
    noteDateRemoved(oldDate);
    noteDateAdded(newDate);
}

void TParsedAccount::noteDateAdded(TDate d) const
{
    // While stale, counting is pointless because the next read recomputes everything.
    if (m_datesStale || !isDated(d))
        return;
    // Dates 5, 5 and 9 give min 5 counted twice and max 9 counted once.
    if (m_minCount == 0) {
        FMinDate = FMaxDate = d;
        m_minCount = m_maxCount = 1;
        return;
    }
    if (d < FMinDate) {
        FMinDate = d;
        m_minCount = 1;
    } else if (d == FMinDate) {
        ++m_minCount;
    }
    if (d > FMaxDate) {
        FMaxDate = d;
        m_maxCount = 1;
    } else if (d == FMaxDate) {
        ++m_maxCount;
    }
}

void TParsedAccount::noteDateRemoved(TDate d) const
{
    if (m_datesStale || !isDated(d))
        return;
    // Removing the only 9 from dates 5, 5, 9 drops the max count to 0. The new max is unknown, so
    // the range is marked stale and recomputed on the next read.
    if (d == FMinDate && --m_minCount == 0)
        m_datesStale = true;
    if (d == FMaxDate && --m_maxCount == 0)
        m_datesStale = true;
}

void TParsedAccount::recomputeDates() const
{
    // Walks the list, skipping the null holes, and counts each date again from empty.
    FMinDate = FMaxDate = 0;
    m_minCount = m_maxCount = 0;
    m_datesStale = false;
    for (const TParsedTransaction *T : FTransactions) {
        if (T)
            noteDateAdded(T->FDate);
    }
}

TDate TParsedAccount::MinDate() const
{
    // Reading the dates may recompute them, which is why these const getters work on mutable
    // members.
    if (m_datesStale)
        recomputeDates();
    return FMinDate;
}

TDate TParsedAccount::MaxDate() const
{
    if (m_datesStale)
        recomputeDates();
    return FMaxDate;
}

void TParsedAccount::RefreshMinMaxDate()
{
    recomputeDates();
}

void TParsedAccount::UpdateMinMaxDateForTransaction(TParsedTransaction *T)
{
    // Its old date is unknown here: refresh when next read.
    if (T && T->FAccount == this && T->m_accountSlot >= 0)
        m_datesStale = true;
}

QString TParsedAccount::AccountLabel() const
{
    return GetAccountLabel(FAccountName, FAccountID, FAccountRawType);
}

QString TParsedAccount::GetAccountLabel(const QString &AName, const QString &AId, const QString &ARawType)
{
    // ("Main", "123") gives "Main:123". With nothing set the label is "Default".
    if (!AName.isEmpty() && !AId.isEmpty())
        return AName + u':' + AId;
    if (!AId.isEmpty())
        return AId;
    if (!AName.isEmpty())
        return AName;
    if (!ARawType.isEmpty())
        return ARawType;
    return u"Default"_s;
}

QString TParsedAccount::GetAccountID() const
{
    // ("123", "A") gives "123-A". A sub-account equal to the ID gives just "123".
    if (FSubAccountID.isEmpty() || FSubAccountID == FAccountID)
        return FAccountID;
    if (FAccountID.isEmpty())
        return FSubAccountID;
    return FAccountID + u'-' + FSubAccountID;
}

quint8 TParsedAccount::GetAccountType(const QString &s)
{
    if (s.size() < 4) // shorter than any word below: most rows of a statement pass an empty account name
        return Unknown;
    const QString u = rtl::upperAscii(s);
    const auto holdsAny = [&u](std::initializer_list<QString> words) {
        return std::any_of(words.begin(), words.end(), [&u](const QString &w) { return u.contains(w); });
    };
    // "BANK VISA DEBIT": a bank word decides before a card word
    if (holdsAny({u"DEBIT"_s, u"BANK"_s, u"CREDITUNION"_s}))
        return Checking;
    if (holdsAny({u"CHECKING"_s, u"CHEQUING"_s}))
        return Checking;
    // "CASH INVESTMENT": cash first
    if (holdsAny({u"CASH"_s}))
        return Cash;
    if (holdsAny({u"CREDITLINE"_s}))
        return CreditLine;
    if (holdsAny({u"SAVING"_s}))
        return Saving;
    if (holdsAny({u"INVESTMENT"_s, u"INVST"_s}))
        return Investment;
    if (holdsAny({u"VISA"_s, u"MASTER"_s, u"AMERICAN EXPRESS"_s, u"CREDITCARD"_s, u"CREDIT CARD"_s, u"CCARD"_s}))
        return CreditCard;
    return Unknown;
}

QString TParsedAccount::GetAccountRawType(quint8 a)
{
    // Each text except "ASSET", "LIABILITY" and "UNKNOWN" maps back to the same type through
    // GetAccountType; those three give Unknown.
    switch (a) {
    case Checking:
        return u"CHEQUING"_s;
    case CreditCard:
        return u"CREDITCARD"_s;
    case Cash:
        return u"CASH"_s;
    case Investment:
        return u"INVESTMENT"_s;
    case Asset:
        return u"ASSET"_s;
    case Liability:
        return u"LIABILITY"_s;
    case CreditLine:
        return u"CREDITLINE"_s;
    case Saving:
        return u"SAVING"_s;
    default:
        return u"UNKNOWN"_s;
    }
}

quint8 TParsedAccount::FinalAccountType() const
{
    // A target account, when set, overrides the account's own values in each Final getter.
    return FTargetAccountRawType.isEmpty() ? FAccountType : GetAccountType(FTargetAccountRawType);
}

QString TParsedAccount::FinalAccountID() const
{
    return FTargetAccountID.isEmpty() ? FAccountID : FTargetAccountID;
}

QString TParsedAccount::FinalAccountName() const
{
    return FTargetAccountName.isEmpty() ? FAccountName : FTargetAccountName;
}

QString TParsedAccount::FinalAccountRawType() const
{
    return FTargetAccountRawType.isEmpty() ? FAccountRawType : FTargetAccountRawType;
}

QString TParsedAccount::QBJAccountName() const
{
    QString name;
    // "Main" with "123" gives "MAIN#123"; otherwise whichever of the two is set.
    if (!FAccountName.isEmpty() && !FAccountID.isEmpty())
        name = FAccountName + u'#' + FAccountID;
    else
        name = FAccountName.isEmpty() ? FAccountID : FAccountName;
    return rtl::upperAscii(name);
}

void TParsedAccount::ApplyBalance(bool FromBeginning, bool Backwards)
{
    double raw = 0;
    // A readable raw balance text replaces FBalance. An unreadable one leaves FBalance as it is.
    if (rtl::tryReadFloat(FRawBalance, raw, FormatSettings().DecimalSeparator, rtl::FloatExponent))
        FBalance = raw;
    double running = FBalance;
    const std::vector<TParsedTransaction *> &list = Transactions();
    if (FromBeginning) {
        // Each row gets the balance before its own amount. Balance 100 with +10 then -5 gives 100,
        // then 110, and the running total ends at 105. This walk scales each amount by Rate().
        for (TParsedTransaction *T : list) {
            T->SetBalance(running);
            const double change = T->Amount() * T->Rate();
            running = Backwards ? running - change : running + change;
        }
    } else {
        // From the last row back: with the same rows, -5 gets 100 and +10 gets 105. This walk uses
        // the amounts without Rate().
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            TParsedTransaction *T = *it;
            T->SetBalance(running);
            const double change = T->AmountIn() - T->AmountOut();
            running = Backwards ? running + change : running - change;
        }
    }
}

void TParsedAccount::PopulateSecurities()
{
    // Does nothing before any security exists, so no registry is created just to be searched.
    if (!securitiesCreated())
        return;
    for (TParsedTransaction *T : Transactions())
        T->PopulateSecurityById();
}

TParsedAccount *TParsedAccount::AssignParentAccount(const QString &anAccountLabel, const QString &AFileName)
{
    // The child counts let TAccountRegistry::take skip the scan for children when an account has
    // none.
    TParsedAccount *parent = AccountRegistry().findOrCreate(anAccountLabel, AFileName);
    if (FParentAccount)
        --FParentAccount->m_childCount;
    FParentAccount = parent;
    ++parent->m_childCount;
    return parent;
}

void TParsedAccount::AddViewNotify(const TNotifyEvent &NotifyProc)
{
    FNotifiers.push_back(NotifyProc);
}

// ---------------------------------------------------------------------------------------------------------------
// TAccountRegistry

TAccountRegistry &AccountRegistry()
{
    // A single registry for the whole process, created on first use.
    static TAccountRegistry registry;
    return registry;
}

qsizetype TAccountRegistry::indexOf(const TParsedAccount *A) const
{
    for (size_t i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts[i].get() == A)
            return qsizetype(i);
    }
    return -1;
}

TParsedAccount *TAccountRegistry::findByLabel(const QString &label) const
{
    // Each bucket is sorted by serial, so when several accounts share a label the earliest one
    // registered is returned.
    const auto it = m_byLabel.constFind(label);
    if (it == m_byLabel.cend() || it->empty())
        return nullptr;
    return it->front();
}

TParsedAccount *TAccountRegistry::findOrCreate(const QString &label, const QString &AFileName)
{
    if (TParsedAccount *found = findByLabel(label))
        return found;
    return TParsedAccount::Create(AFileName);
}

void TAccountRegistry::add(std::unique_ptr<TParsedAccount> A)
{
    // Serials only grow, and they give the order used inside the label buckets.
    A->m_serial = m_nextSerial++;
    A->m_registered = true;
    indexLabel(A.get(), A->AccountLabel());
    m_accounts.push_back(std::move(A));
}

std::unique_ptr<TParsedAccount> TAccountRegistry::take(TParsedAccount *A)
{
    // From the back: accounts go last first at the end, and a reader drops the one it made last.
    qsizetype i = count() - 1;
    while (i >= 0 && m_accounts[size_t(i)].get() != A)
        --i;
    if (i < 0)
        return nullptr;
    unindexLabel(A, A->AccountLabel());
    A->m_registered = false;
    std::unique_ptr<TParsedAccount> owned = std::move(m_accounts[size_t(i)]);
    m_accounts.erase(m_accounts.begin() + i);
    if (A->FParentAccount)
        --A->FParentAccount->m_childCount;
    // Only an account with children needs the scan of all accounts.
    if (A->m_childCount > 0) {
        for (const auto &other : m_accounts) {
            if (other->FParentAccount == A)
                other->FParentAccount = nullptr; // no child keeps a freed parent
        }
    }
    return owned;
}

void TAccountRegistry::indexLabel(TParsedAccount *A, const QString &label)
{
    std::vector<TParsedAccount *> &bucket = m_byLabel[label];
    // Inserting by serial keeps a relabelled account in its place among older and newer accounts
    // with the same label.
    const auto at = std::lower_bound(bucket.begin(), bucket.end(), A,
                                     [](const TParsedAccount *a, const TParsedAccount *b) {
                                         return a->m_serial < b->m_serial;
                                     });
    bucket.insert(at, A);
}

void TAccountRegistry::unindexLabel(TParsedAccount *A, const QString &label)
{
    const auto it = m_byLabel.find(label);
    if (it == m_byLabel.end())
        return;
    std::vector<TParsedAccount *> &bucket = *it;
    bucket.erase(std::remove(bucket.begin(), bucket.end(), A), bucket.end());
    // An empty bucket is dropped, so the label index only holds labels that are in use.
    if (bucket.empty())
        m_byLabel.erase(it);
}

// ---------------------------------------------------------------------------------------------------------------
// Securities

qsizetype TSecurityList::indexOf(const QString &key) const
{
    // Returns -1 when no key folds to the same text.
    return m_index.value(foldKey(key), -1);
}

qsizetype TSecurityList::add(const QString &key, std::unique_ptr<TSecurity> security)
{
    const qsizetype index = count();
    const QString folded = foldKey(key);
    // A duplicate key is still stored, but lookups keep finding the first one.
    if (!m_index.contains(folded))
        m_index.insert(folded, index); // a search finds the first of equal keys
    m_items.emplace_back(key, std::move(security));
    return index;
}

TSecurityList &Securities()
{
    std::unique_ptr<TSecurityList> &registry = securityRegistry();
    // The list is created on the first call, which makes securitiesCreated() true from then on.
    if (!registry)
        registry = std::make_unique<TSecurityList>();
    return *registry;
}

bool securitiesCreated()
{
    return securityRegistry() != nullptr;
}

void RegisterSecurityLookup(const QString &ID, const QString &AType, const QString &AName, const QString &ATicker)
{
    // An empty type becomes INTERNAL, so ("", "12") is keyed "INTERNAL:12".
    const QString type = AType.isEmpty() ? InternalType : AType;
    const QString key = idKey(type, ID);
    TSecurityList &registry = Securities();
    qsizetype index = registry.indexOf(key);
    if (index < 0) {
        auto created = std::make_unique<TSecurity>();
        created->TypeID = type;
        index = registry.add(key, std::move(created));
        // A new security gets its 0-based position as ID text: the first one gets "0".
        registry.at(index)->ID = QString::number(index);
    }
    TSecurity *security = registry.at(index);
    // Name and ticker are overwritten on every call, even with empty texts.
    security->Name = AName;
    security->Ticker = ATicker;
}

void clearTransactionList(TParsedTransactionList &list)
{
    QSet<TParsedAccount *> touched;
    for (const auto &T : list) {
        TParsedAccount *A = T ? T->FAccount : nullptr;
        // Transactions with no account, or already unlinked, are skipped.
        if (!A || T->m_accountSlot < 0)
            continue;
        touched.insert(A);
        // Slots are nulled directly, so there is no compaction per removal. Each account is
        // compacted once below.
        A->FTransactions[size_t(T->m_accountSlot)] = nullptr;
        --A->m_liveCount;
        T->m_accountSlot = -1;
    }
    for (TParsedAccount *A : touched) {
        if (A->m_liveCount == 0) {
            A->FTransactions.clear();
            A->FMinDate = A->FMaxDate = 0;
            A->m_minCount = A->m_maxCount = 0;
            A->m_datesStale = false;
        } else {
            A->compact();
            // Some dates were dropped without being uncounted, so the range is rebuilt on the next
            // read.
            A->m_datesStale = true;
        }
    }
    // By now every transaction has slot -1, so their destructors skip RemoveTransaction while the
    // list frees them.
    list.clear();
}

void finalizeTransactionModel()
{
    // Securities are dropped first, so securitiesCreated() is false from here on.
    securityRegistry().reset();
    TAccountRegistry &registry = AccountRegistry();
    while (registry.count() > 0)
        TParsedAccount::Destroy(registry.at(registry.count() - 1));
    registry.m_byLabel.clear();
    // Leaves the registry as it was on first use.
    registry.m_nextSerial = 1;
}
