#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QHash>
#include <QString>

#include "runtime/RtlDate.h"

// The transaction model: one record per statement line, the accounts they belong to and the securities they name.
//
// Who owns and frees what:
// - Top-level transactions belong to their creator, normally a TParsedTransactionList (the main window's list).
//   Freeing a transaction frees its split parts and takes it off its account's list.
// - A transaction owns its split parts; parts belong to no account.
// - Accounts are owned by AccountRegistry(). TParsedAccount::Create registers a new account; only
//   TParsedAccount::Destroy or finalizeTransactionModel() frees one. An account lists its transactions without
//   owning them: an account freed while it still lists transactions takes them off and leaves them without an
//   account, for their owners to free.
// - The main window empties its list with clearTransactionList(list) (or list.clear()); accounts stay registered.
// - Securities are owned by the Securities() registry, freed by finalizeTransactionModel().
// - A transaction taken off a list by RemoveTransaction keeps its Account() link; it must not outlive that account.
//
// Speed: list membership, adding and removing are O(1) (a transaction knows its account and its place in the
// account's list); first and last dates are kept by counts and recomputed only when read after the extreme value
// left; finding an account by label goes through an index.

class TParsedAccount;
class TParsedTransaction;

using TParsedTransactionList = std::vector<std::unique_ptr<TParsedTransaction>>;

// loadmode 0 start, 1 progress, 2 end; a false result in mode 1 stops the reader.
using TLoadCallback = std::function<bool(int loadmode, int progress)>;
// The receiver owns every transaction it is handed.
using TImportItemCallback = std::function<void(std::unique_ptr<TParsedTransaction> T)>;
using TNotifyEvent = std::function<void(TParsedAccount *Sender)>;

// What TransactionType() holds: the side that a row's debit or credit word, else the sign of its amount, puts it on.
namespace TransactionSide {
constexpr int None = 0; // not decided (no type column)
constexpr int Debit = 1;
constexpr int Credit = 2;
} // namespace TransactionSide

class TParsedTransaction final
{
public:
    TParsedTransaction();
    // Listed in anAccount (when given).
    explicit TParsedTransaction(TParsedAccount *anAccount);
    // Listed in the registered account with that label, created for AFileName when none has it.
    TParsedTransaction(const QString &anAccountLabel, const QString &AFileName);
    // Frees the split parts and takes the transaction off its account's list.
    ~TParsedTransaction();

    TParsedTransaction(const TParsedTransaction &) = delete;
    TParsedTransaction &operator=(const TParsedTransaction &) = delete;

    // Takes T off its account's list and clears its account link, then frees it.
    static void DestroyButKeepAccount(std::unique_ptr<TParsedTransaction> T);

    int Row() const { return FRow; }
    void SetRow(int value);
    int Id() const { return FId; }
    void SetId(int value);
    QString RawDate() const { return FRawDate; }
    void SetRawDate(const QString &value);
    // The first date set also becomes the initiated date; the account's first and last dates follow.
    TDate Date() const { return FDate; }
    void SetDate(TDate value);
    TDate SettleDate() const { return rare().SettleDate; }
    void SetSettleDate(TDate value);
    TDate TradeDate() const { return rare().TradeDate; }
    void SetTradeDate(TDate value);
    TDate InitiatedDate() const { return FInitiatedDate; }
    void SetInitiatedDate(TDate value);
    // One of TransactionSide.
    int TransactionType() const { return FTransactionType; }
    void SetTransactionType(int value);

    double AmountIn() const { return FAmountIn; }
    void SetAmountIn(double value);
    double AmountOut() const { return FAmountOut; }
    void SetAmountOut(double value);
    // AmountIn - AmountOut; setting books a negative value (and 0) as money out.
    double Amount() const;
    void SetAmount(double value);
    double Rate() const { return FRate; }
    void SetRate(double value);
    int Category() const { return FCategory; }
    void SetCategory(int value);

    // The category, " /" and the trimmed tags; " /" alone when neither is set. Setting stores the category only.
    QString RawCategory() const;
    void SetRawCategory(const QString &value);
    QString RawClass() const { return rare().RawClass; }
    void SetRawClass(const QString &value);
    QString ParentClass() const { return rare().ParentClass; }
    void SetParentClass(const QString &value);
    QString IIFType() const { return rare().IIFType; }
    void SetIIFType(const QString &value);
    QString RawJustCategory() const { return rare().RawJustCategory; }
    QString RawTag() const { return rare().RawTag; }
    // "a , b,c" is stored as "a /b /c".
    void SetRawTag(const QString &value);
    QString ClassTag() const;
    QString Notes() const;
    QString InvItem() const { return rare().InvItem; }
    void SetInvItem(const QString &value);
    QString Description() const;
    QString DescriptionOriginal() const;
    QString NotesWithoutCategory() const;

    QString Payee() const { return FPayee; }
    // Also sets MappedPayee.
    void SetPayee(const QString &value);
    QString RawName() const { return FRawName; }
    void SetRawName(const QString &value);
    const QString &MappedPayee() const { return FMappedPayee; }
    void SetMappedPayee(const QString &value);
    QString NameType() const { return rare().NameType; }
    void SetNameType(const QString &value);
    QString RawMemo() const { return FRawMemo; }
    void SetRawMemo(const QString &value);
    const QString &Reference() const { return refs().Reference; }
    void SetReference(const QString &value);
    const QString &Reference2() const { return refs().Reference2; }
    void SetReference2(const QString &value);
    const QString &CheckNum() const { return refs().CheckNum; }
    void SetCheckNum(const QString &value);
    QString Address() const { return rare().Address; }
    void SetAddress(const QString &value);
    QString Address2() const { return rare().Address2; }
    void SetAddress2(const QString &value);
    const QString &Memo() const { return FMemo; }
    void SetMemo(const QString &value);
    // SetMemo and SetRawMemo of one text, cleaned up once
    void SetMemoAndRawMemo(const QString &value);
    QString MappedCategory() const { return rare().MappedCategory; }
    void SetMappedCategory(const QString &value);
    int AlreadyAdded() const { return FAlreadyAdded; }
    void SetAlreadyAdded(int value);
    QString TransType() const { return rare().TransType; }
    void SetTransType(const QString &value);
    QString OptionSellType() const { return rare().OptionSellType; }
    void SetOptionSellType(const QString &value);
    QString OptionBuyType() const { return rare().OptionBuyType; }
    void SetOptionBuyType(const QString &value);

    // Read through the account: empty, 0 or nullptr without one.
    QString FileName() const;
    QString AccountName() const;
    QString BankID() const;
    QString BranchID() const;
    QString AccountRawType() const;
    QString IntuBID() const;
    QString FinancialOrganization() const;
    QString FinancialOrganizationID() const;
    QString AccountID() const;
    int AccountOrderId() const;
    quint8 AccountType() const;
    double AccountBalance() const;
    // Of the account's parent account; empty without one.
    QString ParentAccountType() const;
    QString ParentAccountName() const;
    QString ParentAccountID() const;
    TParsedAccount *Account() const { return FAccount; }

    // The transaction's own currency, else its account's.
    QString Currency() const;
    void SetCurrency(const QString &value);
    double Balance() const { return FBalance; }
    void SetBalance(double value);
    QString Entry() const { return rare().Entry; }
    void SetEntry(const QString &value);
    bool IsAdjustment() const { return FIsAdjustment; }
    void SetIsAdjustment(bool value);
    bool Billable() const { return FBillable; }
    void SetBillable(bool value);
    QString Cleared() const { return rare().Cleared; }
    void SetCleared(const QString &value);
    QString Reimbursed() const { return rare().Reimbursed; }
    void SetReimbursed(const QString &value);
    QString InvestmentAction() const { return rare().InvestmentAction; }
    void SetInvestmentAction(const QString &value);
    QString RawInvestmentAction() const { return rare().RawInvestmentAction; }
    // The one setter that leaves the touched mark alone.
    void SetRawInvestmentAction(const QString &value);
    QString SecurityName() const { return rare().SecurityName; }
    void SetSecurityName(const QString &value);
    QString SecurityID() const { return rare().SecurityID; }
    void SetSecurityID(const QString &value);
    QString Ticker() const { return rare().Ticker; }
    void SetTicker(const QString &value);
    QString SecurityType() const { return rare().SecurityType; }
    void SetSecurityType(const QString &value);

    // The price given, else (|Amount| - |Commission|) / |Quantity| to four decimals (half to even).
    double Price() const;
    void SetPrice(double value);
    double Quantity() const { return rare().Quantity; }
    void SetQuantity(double value);
    double Commission() const { return rare().Commission; }
    void SetCommission(double value);
    double AmountTransferred() const { return rare().AmountTransferred; }
    void SetAmountTransferred(double value);
    double Fees() const { return rare().Fees; }
    void SetFees(double value);
    double Markup() const { return rare().Markup; }
    void SetMarkup(double value);

    const TParsedTransactionList &Split() const { return rare().Split; }
    bool SplitPart() const { return FSplitPart; }
    void SetSplitPart(bool value);
    bool SplitParent() const { return FSplitParent; }
    void SetSplitParent(bool value);
    // 0 for a split parent, the part's own amount for a part, else Amount.
    double SplitAmount() const;
    void SetSplitAmount(double value);
    // SplitAmount for a split part, else Amount.
    double OutputAmount() const;

    bool isTouched() const { return FTouched; }
    void SetTouched();
    void SetNotTouched();
    bool HasCategory() const { return FHasCategory; }
    bool HasMemo() const { return FHasMemo; }
    bool HasAmount() const { return FHasAmount; }
    bool HasCategoryOrMemo() const { return FHasCategory || FHasMemo; }

    // Takes ownership of T; its index in Split(), or -1 (nothing changes) for nullptr.
    int AddSplitTransaction(std::unique_ptr<TParsedTransaction> T);
    // Out-of-range parts give 0 and an empty text.
    double GetSplitAmounts(int part) const;
    QString GetSplitCategory(int part) const;

    // Lists the transaction in the first registered account with that label (exact case), creating one for
    // AFileName when none has it; marks the transaction touched.
    TParsedAccount *AssignAccount(const QString &anAccountLabel, const QString &AFileName);
    // Moves the transaction to A and marks it touched; nullptr changes nothing and gives nullptr.
    TParsedAccount *SwitchAccount(TParsedAccount *A);

    // Securities registry: see Securities() below.
    void RegisterSecurityByName();
    void PopulateSecurityByName();
    void PopulateSecurityById();
    // Puts the memo in place of a payee that is only a generic bank phrase ("POS PURCHASE").
    void EnhanceMemo();
    // +1: the statement's signs look reversed, -1: they look right, 0: no opinion.
    int NeedReverse() const;

private:
    friend class TParsedAccount;
    friend void clearTransactionList(TParsedTransactionList &list);

    void touch() { FTouched = true; }
    void detachFromAccount();

    // Widest first, so that a statement's many transactions carry no padding.
    QString FRawDate;
    TDate FDate = 0;
    TDate FInitiatedDate = 0;
    double FAmountIn = 0;
    double FAmountOut = 0;
    double FRate = 1.0;
    QString FRawMemo;
    QString FMemo;
    QString FPayee;
    QString FRawName;
    TParsedAccount *FAccount = nullptr;
    double FBalance = 0;
    QString FMappedPayee;
    QString FCurrency;
    int FRow = 0;
    int FId = 0;
    int FTransactionType = TransactionSide::None;
    int FCategory = 0;
    int FAlreadyAdded = 0;
    bool FTouched = false;
    bool FSplitPart = false;
    bool FSplitParent = false;
    bool FIsAdjustment = false;
    bool FBillable = false;
    bool FHasCategory = false;
    bool FHasMemo = false;
    bool FHasAmount = false;

    // References and check numbers: many statements have none, so they are made on the first text given.
    struct Refs
    {
        QString Reference;
        QString Reference2;
        QString CheckNum;
    };
    static const Refs noRefs;
    const Refs &refs() const { return m_refs ? *m_refs : noRefs; }
    void setRef(QString Refs::*field, const QString &value);
    std::unique_ptr<Refs> m_refs;

    // The fields of investments, addresses, bookkeeping and splits that most statements never set: made on first write.
    struct Rare
    {
        QString RawClass;
        QString ParentClass;
        QString IIFType;
        QString RawJustCategory;
        QString RawTag;
        QString NameType;
        QString TransType;
        QString Address;
        QString Address2;
        QString Cleared;
        QString Reimbursed;
        QString InvestmentAction;
        QString RawInvestmentAction;
        QString SecurityName;
        QString SecurityID;
        QString Ticker;
        QString SecurityType;
        QString OptionSellType;
        QString OptionBuyType;
        QString Entry;
        QString InvItem;
        QString MappedCategory;
        TDate SettleDate = 0;
        TDate TradeDate = 0;
        double Price = 0;
        double Quantity = 0;
        double Commission = 0;
        double AmountTransferred = 0;
        double Fees = 0;
        double Markup = 0;
        double SplitAmount = 0;
        TParsedTransactionList Split;
    };
    const Rare &rare() const;
    Rare &rareForWrite();
    template <typename Value>
    void setRare(Value Rare::*field, const Value &value);
    std::unique_ptr<Rare> m_rare;

    // Place in FAccount's list; -1 when not listed there.
    qsizetype m_accountSlot = -1;
};

class TParsedAccount final
{
public:
    // Account-type codes.
    enum : quint8 {
        Unknown = 0,
        Checking = 1,
        CreditCard = 2,
        Cash = 3,
        Investment = 4,
        Asset = 5,
        Liability = 6,
        CreditLine = 7,
        Saving = 8,
    };

    // A new account, registered (and owned) by AccountRegistry().
    static TParsedAccount *Create(const QString &AFileName);
    // Takes off the transactions it still lists (they keep their owner and lose their account), leaves the
    // registry, calls the notifiers, then frees the account.
    static void Destroy(TParsedAccount *A);

    TParsedAccount(const TParsedAccount &) = delete;
    TParsedAccount &operator=(const TParsedAccount &) = delete;

    QString AccountID() const { return FAccountID; }
    void SetAccountID(const QString &value);
    QString SubAccountID() const { return FSubAccountID; }
    void SetSubAccountID(const QString &value) { FSubAccountID = value; }
    QString BankID() const { return FBankID; }
    void SetBankID(const QString &value) { FBankID = value; }
    QString BranchID() const { return FBranchID; }
    void SetBranchID(const QString &value) { FBranchID = value; }
    QString AccountName() const { return FAccountName; }
    void SetAccountName(const QString &value);
    QString AccountRawType() const { return FAccountRawType; }
    void SetAccountRawType(const QString &value);
    quint8 AccountType() const { return FAccountType; }
    void SetAccountType(quint8 value) { FAccountType = value; }
    QString Currency() const { return FCurrency; }
    void SetCurrency(const QString &value) { FCurrency = value; }
    QString RawBalance() const { return FRawBalance; }
    void SetRawBalance(const QString &value) { FRawBalance = value; }
    double Balance() const { return FBalance; }
    void SetBalance(double value) { FBalance = value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &value) { FFileName = value; }
    QString IntuBID() const { return FIntuBID; }
    void SetIntuBID(const QString &value) { FIntuBID = value; }
    QString FinancialOrganization() const { return FFinancialOrganization; }
    void SetFinancialOrganization(const QString &value) { FFinancialOrganization = value; }
    QString FinancialOrganizationID() const { return FFinancialOrganizationID; }
    void SetFinancialOrganizationID(const QString &value) { FFinancialOrganizationID = value; }
    QString TargetAccountRawType() const { return FTargetAccountRawType; }
    void SetTargetAccountRawType(const QString &value) { FTargetAccountRawType = value; }
    QString TargetAccountID() const { return FTargetAccountID; }
    void SetTargetAccountID(const QString &value) { FTargetAccountID = value; }
    QString TargetAccountName() const { return FTargetAccountName; }
    void SetTargetAccountName(const QString &value) { FTargetAccountName = value; }
    int OrderID() const { return FOrderID; }
    void SetOrderID(int value) { FOrderID = value; }
    QString ListID() const { return FListID; }
    TParsedAccount *ParentAccount() const { return FParentAccount; }

    // The listed transactions in the order added. The reference stays valid until the list next changes: copy it
    // before moving or freeing transactions while walking it.
    const std::vector<TParsedTransaction *> &Transactions() const;
    qsizetype transactionCount() const { return m_liveCount; }
    // Lists T (taking it off another account's list first); nothing when T is already listed here.
    void AddTransaction(TParsedTransaction *T);
    // Takes T off the list (nothing when absent); T keeps its Account() link.
    void RemoveTransaction(TParsedTransaction *T);
    bool HasTransactions() const { return m_liveCount > 0; }

    // Smallest and largest non-zero Date of the listed transactions; 0 when there is none.
    TDate MinDate() const;
    TDate MaxDate() const;
    void RefreshMinMaxDate();
    // Takes a listed T's current date into account (the Date setter does this by itself).
    void UpdateMinMaxDateForTransaction(TParsedTransaction *T);

    QString AccountLabel() const;
    // "name:number", else the number, the name, the raw type, else "Default"; never empty.
    static QString GetAccountLabel(const QString &AName, const QString &AId, const QString &ARawType);
    QString GetAccountID() const;
    // "Savings" -> 8, "MasterCard" -> 2, "Debit Card" -> 1, "" -> 0.
    static quint8 GetAccountType(const QString &s);
    static QString GetAccountRawType(quint8 a);
    quint8 FinalAccountType() const;
    QString FinalAccountID() const;
    QString FinalAccountName() const;
    QString FinalAccountRawType() const;
    QString QBJAccountName() const;

    // Running balances. Starts from RawBalance read with the locale's decimal separator (stored into Balance), or
    // from Balance when RawBalance is no number. Each transaction gets the running value before its own amount:
    // FromBeginning walks first to last and takes Amount * Rate off (Backwards) or adds it; otherwise it walks
    // last to first and adds AmountIn - AmountOut (Backwards) or takes it off, without the rate.
    void ApplyBalance(bool FromBeginning, bool Backwards);
    // Security names and tickers of the listed transactions from the registry, when it exists.
    void PopulateSecurities();
    TParsedAccount *AssignParentAccount(const QString &anAccountLabel, const QString &AFileName);
    void AddViewNotify(const TNotifyEvent &NotifyProc);

private:
    friend class TParsedTransaction;
    friend class TAccountRegistry;
    friend struct std::default_delete<TParsedAccount>;
    friend void clearTransactionList(TParsedTransactionList &list);

    explicit TParsedAccount(const QString &AFileName);
    ~TParsedAccount();

    void relabel(const QString &oldLabel);
    void transactionRedated(TDate oldDate, TDate newDate);
    void noteDateAdded(TDate d) const;
    void noteDateRemoved(TDate d) const;
    void recomputeDates() const;
    void compact() const;

    mutable TDate FMinDate = 0;
    mutable TDate FMaxDate = 0;
    QString FAccountName;
    QString FBankID;
    QString FBranchID;
    QString FAccountID;
    QString FSubAccountID;
    QString FAccountRawType;
    quint8 FAccountType = 0;
    QString FCurrency;
    QString FRawBalance;
    double FBalance = 0;
    // Slots of removed transactions are nullptr until the list is compacted.
    mutable std::vector<TParsedTransaction *> FTransactions;
    QString FFileName;
    QString FIntuBID;
    QString FFinancialOrganization;
    QString FFinancialOrganizationID;
    QString FTargetAccountName;
    QString FTargetAccountID;
    QString FTargetAccountRawType;
    std::vector<TNotifyEvent> FNotifiers;
    QString FListID;
    int FOrderID = 0;
    TParsedAccount *FParentAccount = nullptr;

    qsizetype m_liveCount = 0;
    // How many listed transactions carry FMinDate / FMaxDate; when one drops to 0 the dates are stale.
    mutable qsizetype m_minCount = 0;
    mutable qsizetype m_maxCount = 0;
    mutable bool m_datesStale = false;
    quint64 m_serial = 0;       // creation order, for "the first account with this label"
    qsizetype m_childCount = 0; // accounts whose ParentAccount this is
    bool m_registered = false;
};

// The process-wide list of accounts in creation order. It owns them.
class TAccountRegistry final
{
public:
    qsizetype count() const { return qsizetype(m_accounts.size()); }
    TParsedAccount *at(qsizetype i) const { return m_accounts[size_t(i)].get(); }
    qsizetype indexOf(const TParsedAccount *A) const;
    // The first-created account whose AccountLabel is label (exact case), or nullptr.
    TParsedAccount *findByLabel(const QString &label) const;
    // findByLabel, else TParsedAccount::Create(AFileName).
    TParsedAccount *findOrCreate(const QString &label, const QString &AFileName);

private:
    friend class TParsedAccount;
    friend void finalizeTransactionModel();

    void add(std::unique_ptr<TParsedAccount> A);
    std::unique_ptr<TParsedAccount> take(TParsedAccount *A);
    void indexLabel(TParsedAccount *A, const QString &label);
    void unindexLabel(TParsedAccount *A, const QString &label);

    std::vector<std::unique_ptr<TParsedAccount>> m_accounts;
    QHash<QString, std::vector<TParsedAccount *>> m_byLabel; // each vector in creation order
    quint64 m_nextSerial = 1;
};

TAccountRegistry &AccountRegistry();

class TSecurity final
{
public:
    QString ID;
    QString TypeID; // "INTERNAL" for securities known by name
    QString Name;
    QString Ticker;
};

// Pairs of key and security in the order added; keys compare without regard to case. Owns the securities.
class TSecurityList final
{
public:
    qsizetype count() const { return qsizetype(m_items.size()); }
    TSecurity *at(qsizetype i) const { return m_items[size_t(i)].second.get(); }
    QString keyAt(qsizetype i) const { return m_items[size_t(i)].first; }
    // -1 when absent.
    qsizetype indexOf(const QString &key) const;
    // Appends without looking the key up; the new index.
    qsizetype add(const QString &key, std::unique_ptr<TSecurity> security);

private:
    std::vector<std::pair<QString, std::unique_ptr<TSecurity>>> m_items;
    QHash<QString, qsizetype> m_index; // folded key -> first index
};

// The registry of securities, created empty on first call.
TSecurityList &Securities();
// Whether Securities() has been called since the start (or since the last finalisation).
bool securitiesCreated();
// Records a security under "TYPE:ID" (an empty type counts as "INTERNAL"); name and ticker always replaced.
void RegisterSecurityLookup(const QString &ID, const QString &AType, const QString &AName, const QString &ATicker);

// Empties an owning list: takes all its transactions off their accounts in one go, then frees them. Same result
// as list.clear(), with one pass per account instead of bookkeeping per row.
void clearTransactionList(TParsedTransactionList &list);

// End of program, after every owned transaction is freed: frees the securities registry, then the accounts, last
// first. Leaves both registries empty and usable, so tests also call it to start clean.
void finalizeTransactionModel();
