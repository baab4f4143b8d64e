#include "OFXParser.h"

#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include "model/AmountHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

// Who frees what while and after reading:
// - Accounts come from TParsedAccount::Create, so AccountRegistry() owns them. The reader's own list only points
//   at them for the length of one call; an account left without transactions is freed through
//   TParsedAccount::Destroy (and taken off that list) before the call returns.
// - A kept transaction is owned by the reader (and listed in its account) until it is handed to the view callback,
//   which takes it over. What is not handed out (no callback, or a stop while handing out) is freed before the
//   call returns; freeing a transaction takes it off its account's list.

namespace {

// One text, searched as a whole: a tag whose name is any piece of it opens an investment transaction.
const QString InvestmentActions =
    u"BUYDEBT,BUYMF,BUYOPT,BUYOTHER,BUYSTOCK,CLOSUREOPT,INCOME,INVEXPENSE,JRNLFUND,JRNLSEC,MARGININTEREST,REINVEST,"
    "RETOFCAP,SELLDEBT,SELLMF,SELLOPT,SELLOTHER,SELLSTOCK,SPLIT,TRANSFER"_s;

// "BUY" and "STOCK" count as well as "BUYSTOCK". An empty name counts as absent: "<>" opens nothing.
bool isInvestmentActionName(const QString &name)
{
    return !name.isEmpty() && InvestmentActions.contains(name);
}

// What a transaction aggregate carries until it is finished.
struct Collected
{
    QString TRNTYPE;
    QString DTPOSTED;
    QString DTUSER;
    QString DTSETTLE;
    QString DTTRADE;
    QString amount; // TRNAMT or TOTAL, whichever came later
    QString FITID;
    QString NAME;
    QString MEMO;
    QString CHECKNUM;
    QString REFNUM;
    QString CURRATE;
    QString CURSYM;
    QString UNIQUEID;
    QString UNIQUEIDTYPE;
    QString UNITS;
    QString UNITPRICE;
    QString MARKUP;
    QString COMMISSION;
    QString OPTSELLTYPE;
    QString OPTBUYTYPE;
    QString FEES;
    QString action;
};

const QHash<QString, QString Collected::*> &collectedFields()
{
    static const QHash<QString, QString Collected::*> fields = {
        {u"<TRNTYPE>"_s, &Collected::TRNTYPE},
        {u"<DTPOSTED>"_s, &Collected::DTPOSTED},
        {u"<DTSETTLE>"_s, &Collected::DTSETTLE},
        {u"<DTUSER>"_s, &Collected::DTUSER},
        {u"<DTTRADE>"_s, &Collected::DTTRADE},
        {u"<FITID>"_s, &Collected::FITID},
        {u"<CHECKNUM>"_s, &Collected::CHECKNUM},
        {u"<REFNUM>"_s, &Collected::REFNUM},
        {u"<CURRATE>"_s, &Collected::CURRATE},
        {u"<CURSYM>"_s, &Collected::CURSYM},
        {u"<UNIQUEID>"_s, &Collected::UNIQUEID},
        {u"<UNIQUEIDTYPE>"_s, &Collected::UNIQUEIDTYPE},
        {u"<UNITS>"_s, &Collected::UNITS},
        {u"<UNITPRICE>"_s, &Collected::UNITPRICE},
        {u"<MARKUP>"_s, &Collected::MARKUP},
        {u"<COMMISSION>"_s, &Collected::COMMISSION},
        {u"<OPTSELLTYPE>"_s, &Collected::OPTSELLTYPE},
        {u"<OPTBUYTYPE>"_s, &Collected::OPTBUYTYPE},
        {u"<FEES>"_s, &Collected::FEES},
        {u"<TRNAMT>"_s, &Collected::amount},
        {u"<TOTAL>"_s, &Collected::amount},
        {u"<NAME>"_s, &Collected::NAME},
        {u"<MEMO>"_s, &Collected::MEMO},
    };
    return fields;
}

struct SecurityValues
{
    QString UNIQUEID;
    QString UNIQUEIDTYPE;
    QString SECNAME;
    QString TICKER;
};

// The text not yet scanned. Consumed text only moves a start index, and the first "<" and ">" are searched from
// where the last search stopped, so a file on one line, or a value spread over many lines, reads in linear time.
class ScanBuffer
{
public:
    bool isEmpty() const { return m_start >= m_text.size(); }
    qsizetype size() const { return m_text.size() - m_start; }

    void append(const QString &s)
    {
        if (m_start > 0 && m_start * 2 >= m_text.size()) {
            m_text.remove(0, m_start);
            m_ltFrom = std::max<qsizetype>(0, m_ltFrom - m_start);
            m_gtFrom = std::max<qsizetype>(0, m_gtFrom - m_start);
            m_start = 0;
        }
        m_text += s;
    }

    // Index from the start of the unscanned text, -1 when absent.
    qsizetype indexOfLt() { return find(u'<', m_ltFrom); }
    qsizetype indexOfGt() { return find(u'>', m_gtFrom); }

    QStringView view(qsizetype from, qsizetype count) const { return QStringView(m_text).mid(m_start + from, count); }

    // Drops the first n characters.
    void consume(qsizetype n) { m_start = std::min(m_text.size(), m_start + n); }

private:
    qsizetype find(QChar c, qsizetype &from)
    {
        // No c lies between the start and 'from' (the start only moves forward, text only grows at the end).
        const qsizetype at = m_text.indexOf(c, std::max(from, m_start));
        from = at < 0 ? m_text.size() : at;
        return at < 0 ? -1 : at - m_start;
    }

    QString m_text;
    qsizetype m_start = 0;
    qsizetype m_ltFrom = 0;
    qsizetype m_gtFrom = 0;
};

class Reader
{
public:
    Reader(const QStringList &lines, const QString &fileName, const TLoadCallback &load,
           const TImportItemCallback &view)
        : m_lines(lines)
        , m_fileName(fileName)
        , m_load(load)
        , m_view(view)
    {
    }

    int run()
    {
        progress(0, 0);
        while (m_moreLines || !m_buffer.isEmpty()) {
            if (!progress(1, m_count))
                break;
            m_hold = false;
            readLines();
            if (!(m_haveTag && m_haveValue)) {
                scan();
                if (!(m_haveTag && m_haveValue))
                    continue;
            }
            process();
            if (!m_hold) {
                m_haveTag = m_haveValue = false;
                m_tag.clear();
                m_value.clear();
            }
        }
        handOut();
        m_kept.clear(); // not handed out: nobody else will free them
        dropEmptyAccounts();
        progress(2, 0);
        return m_count;
    }

private:
    bool progress(int mode, int value) const { return !m_load || m_load(mode, value); }
    bool linesLeft() const { return m_next < m_lines.size(); }

    void readLines()
    {
        while (linesLeft() && m_needInput) {
            QString line = m_lines.at(m_next++);
            if (!m_started) {
                qsizetype at = line.indexOf(u"<OFX>"_s);
                if (at < 0)
                    at = line.indexOf(u"<OFC>"_s);
                if (at >= 0) {
                    m_started = true;
                    line = line.mid(at + 5);
                }
            } else {
                m_needInput = false;
            }
            if (m_started)
                m_buffer.append(rtl::trim(line));
        }
        if (!linesLeft())
            m_moreLines = false;
    }

    // Takes a tag in one step and its value (the text up to the next "<") in the next.
    void scan()
    {
        if (m_buffer.isEmpty()) {
            m_needInput = true;
            return;
        }
        qsizetype p = m_buffer.indexOfLt();
        if (p < 0) {
            m_needInput = true;
            if (!linesLeft())
                p = m_buffer.size(); // the last value takes the rest
        }
        if (p < 0)
            return;
        if (m_haveTag) {
            // The writer escapes "&" in IDs too: FITID "A&amp;B" is "A&B".
            m_value = ConvertSpecialCharacters(rtl::trim(m_buffer.view(0, p)));
            m_buffer.consume(p);
            m_haveValue = true;
            return;
        }
        qsizetype q = m_buffer.indexOfGt();
        if (q < 0) {
            m_needInput = true;
            if (!linesLeft())
                q = m_buffer.size();
        }
        if (q < 0)
            return;
        if (p < q) {
            m_tag = rtl::upperAscii(m_buffer.view(p, q - p + 1));
            m_haveTag = true;
        }
        // "abc>def<X>": the text up to a stray ">" is dropped
        m_buffer.consume(q + 1);
    }

    void process()
    {
        securityList();
        if (isStatementStart())
            statementStart();
        else if (isStatementEnd())
            statementEnd();
        else if (m_inStatement)
            accountOrTransactionTag();
        if (m_inTransaction)
            collect();
        if (!m_inStatement && m_current && !m_current->HasTransactions()) {
            destroyAccount(m_current);
            m_current = nullptr;
        }
    }

    void securityList()
    {
        if (m_tag == u"<SECLIST>"_s) {
            m_inSecurityList = true;
            m_security = SecurityValues();
        } else if (m_tag == u"<SECINFO>"_s) {
            m_registerSecurity = false;
        } else if (m_tag == u"</SECINFO>"_s) {
            m_registerSecurity = true;
        } else if (m_tag == u"</SECLIST>"_s) {
            m_inSecurityList = false;
            m_registerSecurity = true;
        } else if (m_inSecurityList) {
            if (m_tag == u"<UNIQUEID>"_s)
                m_security.UNIQUEID = m_value;
            else if (m_tag == u"<UNIQUEIDTYPE>"_s)
                m_security.UNIQUEIDTYPE = m_value;
            else if (m_tag == u"<SECNAME>"_s)
                m_security.SECNAME = m_value;
            else if (m_tag == u"<TICKER>"_s)
                m_security.TICKER = m_value;
        }
        if (m_registerSecurity) {
            if (!m_security.UNIQUEID.isEmpty())
                RegisterSecurityLookup(m_security.UNIQUEID, m_security.UNIQUEIDTYPE, m_security.SECNAME,
                                       m_security.TICKER);
            m_security = SecurityValues();
            m_registerSecurity = false;
        }
    }

    bool isStatementStart() const
    {
        return m_tag == u"<CCSTMTRS>"_s || m_tag == u"<STMTRS>"_s || m_tag == u"<INVSTMTRS>"_s
               || (m_tag == u"<BANKTRANLIST>"_s && !m_inStatement);
    }

    bool isStatementEnd() const
    {
        return m_tag == u"</CCSTMTRS>"_s || m_tag == u"</STMTRS>"_s || m_tag == u"</INVSTMTRS>"_s;
    }

    void statementStart()
    {
        if (m_inStatement) {
            // A statement without its end tag: close it, then meet the same tag again to open the next one.
            finishOpenTransaction();
            m_inStatement = false;
            m_inTransaction = false;
            m_inCardTo = false;
            m_inBankTo = false;
            m_hold = true;
        } else {
            m_inStatement = true;
            TParsedAccount *A = newAccount();
            if (m_tag == u"<CCSTMTRS>"_s) {
                A->SetAccountType(TParsedAccount::CreditCard);
                A->SetAccountRawType(TOFXParser::CREDITCARD);
            } else if (m_tag == u"<INVSTMTRS>"_s) {
                A->SetAccountType(TParsedAccount::Investment);
                A->SetAccountRawType(TOFXParser::INVESTMENT);
            } else {
                A->SetAccountType(TParsedAccount::Checking);
                A->SetAccountRawType(u"CHECKING"_s);
            }
        }
        m_inBalance = false;
    }

    // Outside a statement (a stray "</STMTRS>") the tag stores nothing: there may be no account to store into.
    void statementEnd()
    {
        if (m_inStatement) {
            finishOpenTransaction();
            m_inStatement = false;
            m_inTransaction = false;
        }
        m_inCardTo = false;
        m_inBankTo = false;
        m_inBalance = false;
    }

    void accountOrTransactionTag()
    {
        TParsedAccount *A = m_current;
        const QString &v = m_value;
        if (!A) {
            transactionTag(); // never reached: a statement always has its account
            return;
        }
        if (m_tag == u"<ACCTID>"_s && m_inCardTo)
            cardToAccount(v);
        else if (m_tag == u"<BANKACCTTO>"_s)
            m_inBankTo = true;
        else if (m_tag == u"</BANKACCTTO>"_s)
            m_inBankTo = false;
        else if (m_inBankTo && isBankAccountTag())
            return; // a transfer's other account: "<BANKACCTTO><BANKID>..<ACCTID>999<ACCTTYPE>SAVINGS" is not ours
        else if (m_tag == u"<ACCTID>"_s)
            A->SetAccountID(v);
        else if (m_tag == u"<CCACCTTO>"_s)
            m_inCardTo = true;
        else if (m_tag == u"</CCACCTTO>"_s)
            m_inCardTo = false;
        else if (m_tag == u"<BANKID>"_s)
            A->SetBankID(v);
        else if (m_tag == u"<BRANCHID>"_s)
            A->SetBranchID(v);
        else if (m_tag == u"<INTU.BID>"_s)
            A->SetIntuBID(v);
        else if (m_tag == u"<ORG>"_s)
            A->SetFinancialOrganization(v);
        else if (m_tag == u"<FID>"_s)
            A->SetFinancialOrganizationID(v);
        else if (m_tag == u"<ACCTTYPE>"_s) {
            A->SetAccountName(QString());
            A->SetAccountRawType(v);
            A->SetAccountType(TParsedAccount::GetAccountType(v));
        } else if (m_tag == u"<DTSTART>"_s || m_tag == u"<DTEND>"_s) {
            // the statement's period: not kept
        } else if (m_tag == u"<CURDEF>"_s)
            A->SetCurrency(v);
        else if (m_tag == u"<LEDGERBAL>"_s)
            m_inBalance = true;
        else if (m_tag == u"<AVAILBAL>"_s || m_tag == u"</LEDGERBAL>"_s)
            m_inBalance = false;
        else if (m_tag == u"<BALAMT>"_s && m_inBalance)
            balance(v);
        else
            transactionTag();
    }

    bool isBankAccountTag() const
    {
        return m_tag == u"<ACCTID>"_s || m_tag == u"<BANKID>"_s || m_tag == u"<BRANCHID>"_s || m_tag == u"<ACCTTYPE>"_s
               || m_tag == u"<ACCTKEY>"_s;
    }

    // "1234.56" is kept as "1234,56" where "," is the decimal separator, for ApplyBalance to read.
    void balance(const QString &v)
    {
        if (!m_current)
            newAccount();
        QString raw = v;
        const QChar separator = FormatSettings().DecimalSeparator;
        if (separator != u'.') {
            const qsizetype dot = raw.indexOf(u'.');
            if (dot >= 0)
                raw[dot] = separator;
        }
        m_current->SetRawBalance(raw);
    }

    // A card statement whose transactions name the card they were made with: one account per card.
    void cardToAccount(const QString &v)
    {
        TParsedAccount *A = m_current;
        if (A->SubAccountID().isEmpty()) {
            A->SetSubAccountID(v);
            return;
        }
        if (A->SubAccountID() == v)
            return;
        TParsedAccount *B = newAccount();
        B->SetAccountID(A->AccountID());
        B->SetAccountName(A->AccountName());
        B->SetAccountRawType(A->AccountRawType());
        B->SetAccountType(A->AccountType());
        B->SetCurrency(A->Currency());
        B->SetBankID(A->BankID());
        B->SetBranchID(A->BranchID());
        B->SetIntuBID(A->IntuBID());
        B->SetSubAccountID(v);
    }

    void transactionTag()
    {
        QString name = m_tag.mid(1);
        if (name.endsWith(u'>'))
            name.chop(1);
        if (m_tag == u"<STMTTRN>"_s || isInvestmentActionName(name)) {
            if (m_inTransaction) {
                // "<BUYSTOCK>...<SELLSTOCK>" without an end tag between: finish the first, then open the second
                finishOpenTransaction();
                m_hold = true;
            } else {
                m_collected = Collected();
                m_collected.action = m_tag == u"<STMTTRN>"_s ? QString() : name;
                m_inTransaction = true;
            }
            return;
        }
        if (!m_tag.startsWith(u"</"_s))
            return;
        QString closed = m_tag.mid(2);
        if (closed.endsWith(u'>'))
            closed.chop(1);
        if ((m_tag == u"</STMTTRN>"_s || isInvestmentActionName(closed)) && m_inTransaction)
            finishOpenTransaction();
    }

    void collect()
    {
        const auto &fields = collectedFields();
        const auto it = fields.constFind(m_tag);
        if (it != fields.cend())
            m_collected.*(it.value()) = m_value;
    }

    void finishOpenTransaction()
    {
        if (!m_inTransaction)
            return;
        finishTransaction();
        m_inTransaction = false;
    }

    void finishTransaction()
    {
        if (!m_current)
            newAccount();
        const Collected &c = m_collected;
        auto T = std::make_unique<TParsedTransaction>();

        const QString *dateTexts[] = {&c.DTPOSTED, &c.DTUSER, &c.DTSETTLE, &c.DTTRADE};
        for (const QString *text : dateTexts) {
            if (text->isEmpty())
                continue;
            const TDate date = TOFXParser::OFXStrToDate(*text);
            T->SetDate(date);
            T->SetInitiatedDate(c.DTUSER.isEmpty() ? date : TOFXParser::OFXStrToDate(c.DTUSER));
            T->SetSettleDate(c.DTSETTLE.isEmpty() ? date : TOFXParser::OFXStrToDate(c.DTSETTLE));
            T->SetTradeDate(c.DTTRADE.isEmpty() ? date : TOFXParser::OFXStrToDate(c.DTTRADE));
            break;
        }
        if (!c.OPTSELLTYPE.isEmpty())
            T->SetOptionSellType(c.OPTSELLTYPE);
        if (!c.OPTBUYTYPE.isEmpty())
            T->SetOptionBuyType(c.OPTBUYTYPE);
        if (!c.amount.isEmpty())
            T->SetAmount(TAmountHelper::ConvertAmount(c.amount));
        if (!c.CURSYM.isEmpty())
            T->SetCurrency(c.CURSYM);
        if (!c.CURRATE.isEmpty()) {
            const double rate = TAmountHelper::ConvertAmount(c.CURRATE);
            if (rate > 0)
                T->SetRate(rate);
        }
        if (!c.MEMO.isEmpty()) {
            T->SetRawMemo(c.MEMO);
            T->SetMemo(c.MEMO);
        }
        if (!c.NAME.isEmpty()) {
            T->SetRawName(c.NAME);
            T->SetPayee(c.NAME);
        }
        if (!c.CHECKNUM.isEmpty())
            T->SetCheckNum(c.CHECKNUM);
        if (!c.REFNUM.isEmpty())
            T->SetReference2(c.REFNUM);
        if (!c.FITID.isEmpty())
            T->SetReference(c.FITID);
        if (!c.action.isEmpty())
            T->SetInvestmentAction(c.action);
        if (!c.TRNTYPE.isEmpty())
            T->SetTransType(c.TRNTYPE);
        if (!c.UNIQUEID.isEmpty()) {
            T->SetSecurityID(c.UNIQUEID);
            T->SetSecurityType(c.UNIQUEIDTYPE);
        }
        if (!c.UNITPRICE.isEmpty())
            T->SetPrice(TAmountHelper::ConvertAmount(c.UNITPRICE));
        if (!c.COMMISSION.isEmpty())
            T->SetCommission(TAmountHelper::ConvertAmount(c.COMMISSION));
        if (!c.UNITS.isEmpty())
            T->SetQuantity(TAmountHelper::ConvertAmount(c.UNITS));
        if (!c.FEES.isEmpty())
            T->SetFees(TAmountHelper::ConvertAmount(c.FEES));
        if (!c.MARKUP.isEmpty())
            T->SetMarkup(TAmountHelper::ConvertAmount(c.MARKUP));

        m_collected = Collected();
        if (!T->isTouched())
            return; // "<STMTTRN></STMTTRN>": nothing to keep
        T->SetRow(++m_count);
        m_current->AddTransaction(T.get());
        m_kept.push_back(std::move(T));
    }

    TParsedAccount *newAccount()
    {
        TParsedAccount *A = TParsedAccount::Create(m_fileName);
        m_accounts.push_back(A);
        m_current = A;
        return A;
    }

    void destroyAccount(TParsedAccount *A)
    {
        for (auto it = m_accounts.rbegin(); it != m_accounts.rend(); ++it) {
            if (*it == A) {
                m_accounts.erase(std::next(it).base());
                break;
            }
        }
        TParsedAccount::Destroy(A);
    }

    void handOut()
    {
        for (TParsedAccount *A : m_accounts) {
            // A copy: the receiver may free the transaction it is handed, which changes the account's list.
            const std::vector<TParsedTransaction *> listed = A->Transactions();
            if (listed.size() < 2) {
                A->ApplyBalance(false, false);
            } else {
                // Newest first: the first transaction is later than the last.
                const bool newestFirst = listed.front()->Date() > listed.back()->Date();
                A->ApplyBalance(newestFirst, newestFirst);
            }
            A->PopulateSecurities();
            for (size_t i = 0; i < listed.size(); ++i) {
                TParsedTransaction *T = listed[i];
                T->EnhanceMemo();
                const size_t at = size_t(T->Row() - 1);
                if (m_view && at < m_kept.size() && m_kept[at].get() == T)
                    m_view(std::move(m_kept[at]));
                if (!progress(1, int(i)))
                    break;
            }
        }
    }

    // The current account when it is left empty, and any account a card-to switch left behind before its first
    // transaction ("<CCACCTTO><ACCTID>1<CCACCTTO><ACCTID>2" ahead of the transactions).
    void dropEmptyAccounts()
    {
        const std::vector<TParsedAccount *> accounts = m_accounts;
        for (TParsedAccount *A : accounts) {
            if (!A->HasTransactions())
                destroyAccount(A);
        }
        m_current = nullptr;
        m_accounts.clear();
    }

    const QStringList &m_lines;
    const QString m_fileName;
    const TLoadCallback &m_load;
    const TImportItemCallback &m_view;

    std::vector<TParsedAccount *> m_accounts; // not owned
    TParsedTransactionList m_kept;            // until handed out; a transaction's place is its Row() - 1
    TParsedAccount *m_current = nullptr;

    qsizetype m_next = 0;
    bool m_started = false;
    bool m_moreLines = true;
    bool m_needInput = true;
    ScanBuffer m_buffer;
    bool m_haveTag = false;
    bool m_haveValue = false;
    QString m_tag;
    QString m_value;
    bool m_hold = false;

    bool m_inStatement = false;
    bool m_inTransaction = false;
    bool m_inBalance = false;
    bool m_inCardTo = false;
    bool m_inBankTo = false;
    bool m_inSecurityList = false;
    bool m_registerSecurity = false;
    Collected m_collected;
    SecurityValues m_security;
    int m_count = 0;
};


// False for bytes that are no UTF-8 (a CHARSET:1252 file with an "\xE9"): QString::fromUtf8 would never say so.
bool tryDecodeUtf8(const QByteArray &bytes, QStringList &lines)
{
    QStringDecoder decoder(QStringConverter::Utf8); // drops a leading byte-order mark
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    lines = rtl::splitLines(text);
    return true;
}

// The byte-order mark's encoding, else the ANSI code page (windows-1252).
QStringList decodeDetected(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return rtl::splitLines(QString(decoder.decode(bytes)));
    }
    QStringDecoder ansi("windows-1252");
    if (!ansi.isValid())
        return rtl::splitLines(QString::fromLatin1(bytes));
    return rtl::splitLines(QString(ansi.decode(bytes)));
}

} // namespace

OFXReadResult TOFXParser::ParseFile(const QString &filename, const TLoadCallback &LoadCallback,
                                    const TImportItemCallback &ViewCallback)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return {FileFailure::CannotRead, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {FileFailure::CannotRead, file.errorString()};
    QStringList lines;
    if (!tryDecodeUtf8(bytes, lines) || lines.isEmpty())
        lines = decodeDetected(bytes);
    // An empty list here means an empty file: reading it as UTF-8 once more would give nothing either.
    return {FileFailure::None, QString(), ParseStrings(lines, filename, LoadCallback, ViewCallback)};
}

int TOFXParser::ParseStrings(const QStringList &list, const QString &filename, const TLoadCallback &LoadCallback,
                             const TImportItemCallback &ViewCallback)
{
    Reader reader(list, QFileInfo(filename).fileName(), LoadCallback, ViewCallback);
    return reader.run();
}

TDate TOFXParser::OFXStrToDate(const QString &s)
{
    QString datePart = s;
    const qsizetype bracket = datePart.indexOf(u'[');
    if (bracket >= 0)
        datePart.truncate(bracket); // "[-5:EST]": the zone is not used
    int msec = 0;
    const qsizetype dot = datePart.indexOf(u'.');
    if (dot >= 0) {
        double fraction = 0;
        if (rtl::tryReadFloat(QStringView(datePart).mid(dot), fraction, FormatSettings().DecimalSeparator)) {
            const double ms = fraction * 1000;
            if (!(ms >= 0 && ms < 1000))
                return 0;
            msec = int(ms);
        }
        datePart.truncate(dot);
    }
    const auto field = [&datePart](qsizetype index, qsizetype count) {
        int value = 0;
        if (!rtl::tryReadInt(rtl::copy(datePart, index, count), value))
            value = 0;
        return value;
    };
    TDate date = 0;
    TDate time = 0;
    if (!rtl::tryEncodeDate(field(1, 4), field(5, 2), field(7, 2), date)
        || !rtl::tryEncodeTime(field(9, 2), field(11, 2), field(13, 2), msec, time))
        return 0;
    return rtl::combine(date, time);
}

QString ConvertSpecialCharacters(const QString &s)
{
    QString out = s;
    out.replace(u"&amp;"_s, u"&"_s, Qt::CaseInsensitive);
    return out;
}
