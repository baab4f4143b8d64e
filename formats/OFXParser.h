#pragma once

#include <array>
#include <memory>

#include <QString>
#include <QStringList>

#include "model/ParsedTransaction.h" // TLoadCallback, TImportItemCallback (reader)
#include "runtime/FileResult.h"
#include "runtime/RtlDate.h"

class TParsedAccount;
class TParsedTransaction;
class TSecurityList;

// Where the writer puts its lines: a list with one item per line, or one text holding every line followed by LF
// (the saver's form: no text of its own per line).
class TOFXLines
{
public:
    TOFXLines(QStringList &lines)
        : m_list(&lines)
    {
    }
    TOFXLines(QString &text)
        : m_text(&text)
    {
    }
    void add(QStringView line);
    // One line: the tag followed by the value.
    void add(QStringView tag, QStringView value);
    // The text the lines go to; null for a list.
    QString *text() const { return m_text; }

private:
    QStringList *m_list = nullptr;
    QString *m_text = nullptr;
};

// What ParseFile read: the number of transactions, or why the file could not be read.
struct OFXReadResult
{
    FileFailure failure = FileFailure::None;
    QString detail; // what failed, for a log or a test
    int count = 0;
    bool ok() const { return failure == FileFailure::None; }
};

// What the OFX writer is told: one value holding every option, the target indices that FillOFXVersions and
// FillQFXVersions record, and the memo limit, as they stand before any setter runs.
struct TOFXWriterOptions
{
    static constexpr int TargetCount = 11;
    static constexpr int QuickenTargetCount = 6;

    int OFXVersion = 0;
    // Where FillOFXVersions put each target; only "Regular OFX" (0) matches before it runs.
    std::array<int, TargetCount> TargetIndex = {0, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
    int QFXVersion = -3;
    std::array<int, QuickenTargetCount> QuickenTargetIndex = {-2, -2, -2, -2, -2, -2};
    QString OutputEncoding = QStringLiteral("Western");
    QString DefaultAccountID = QStringLiteral("10000001");
    QString DefaultBankID = QStringLiteral("122000661");
    QString DefaultCurrency = QStringLiteral("USD");
    QString DefaultAccountType = QStringLiteral("CHECKING");
    QString OFXBranchID;
    bool NonNumericChecks = true;
    bool DeterministicReference = false;
    bool GenerateUniqueReference = false;
    bool AddDescriptionToPayee = false;
    bool CloseAllTags = false;
    bool KeepAsInSource = false;
    bool ForceCurrency = false;
    bool SplitTransactionsSeparate = true;
    bool HasBalance = false;
    double LedgerBalance = 0;
    int MemoLimit = 255;
    bool LimitMemo = true; // the writer's start sets it through SetLimitMemo(True, 255)
};

// One OFX document written with the options it is given, which it reads and never changes; the transactions and
// accounts it writes are left as they are. It lives for one write: from AddOFXHeader to AddOFXFooter the date
// texts and generated IDs use the clock and zone read at the header, and a deterministic ID met again in the
// document gets "-2", "-3", ... Calling order as for TOFXParser's document frame below.
// The numbers are "." decimal: the caller holds a DecimalSeparatorScope(u'.') for the write.
class TOFXWriter
{
public:
    explicit TOFXWriter(const TOFXWriterOptions &options);
    TOFXWriter(const TOFXWriterOptions &&) = delete; // the options must outlive the writer
    TOFXWriter(const TOFXWriter &) = delete;
    TOFXWriter &operator=(const TOFXWriter &) = delete;
    ~TOFXWriter();

    const TOFXWriterOptions &options() const { return m_options; }

    void AddOFXHeader(TOFXLines OFXLines, const QString &INTUBID);
    void AddOFXTag(TOFXLines OFXLines, const QString &OFXTag, const QString &value, bool CloseThisTag) const;
    void AddAccountTypeHeader(TOFXLines OFXLines, const TParsedAccount &A) const;
    void AddAccountTypeFooter(TOFXLines OFXLines, const TParsedAccount &A) const;
    void AddAccountHeader(TOFXLines OFXLines, const TParsedAccount &A) const;
    void AddAccountFooter(TOFXLines OFXLines, const TParsedAccount &A) const;
    void AddOFXFooter(TOFXLines OFXLines);

    // A split parent as its parts, each with the date, payee and memo it takes from the parent.
    void AddTransaction(TOFXLines OFXLines, const TParsedTransaction &T);
    void TransactionItemToOFX(TOFXLines OFXLines, const QString &OFXType, const QString &OFXValue) const;
    void OFXSecurities(TOFXLines OFXLines, const TSecurityList &LSecurities) const;
    QString NormalizeASCII(const QString &s) const;
    QString OFXDateToStr(TDate d, const QString &ADateFormat = QString()) const;

private:
    struct Record;
    struct Document;

    void writeRecord(TOFXLines lines, const Record &R);

    const TOFXWriterOptions &m_options;
    std::unique_ptr<Document> m_document;
};

// OFX 1.02 SGML: the writer of the program's output, with its process-wide options, and the reader.
// A class of class methods; the options are one TOFXWriterOptions value (in OFXParser.cpp), set before a save and
// kept until they are set again, and the document frame and transactions are written by a TOFXWriter over that
// value, begun anew at every AddOFXHeader. A document is a caller-owned list of lines, one element per line, or
// (as the save writes it) one text of them.
class TOFXParser final
{
public:
    TOFXParser() = delete;

    // Account type words that OFXAccountType returns and the reader stores.
    static const QString CREDITCARD;
    static const QString INVESTMENT;

    // ---- Writer options (the writer is OFXParser.cpp) ----

    // Every option, target index and the memo limit back to their start values; the program's start-up calls
    // it once. The counter of generated transaction IDs is not reset.
    static void initOptions();
    // The options the setters below have set.
    static const TOFXWriterOptions &options();

    static void SetOFXVersion(int OFXVersion);
    static void SetQFXVersion(int QFXVersion);
    static void SetEncoding(const QString &encoding);
    static void SetDefaultAccountID(const QString &s);
    static void SetDefaultBankID(const QString &s);
    static void SetDefaultCurrency(const QString &s);
    static void SetDefaultAccountType(const QString &s);
    static void SetBranchID(const QString &value);
    static void SetNonNumericChecks(bool value);
    static void SetDeterministicReference(bool value);
    static void SetGenerateUniqueReference(bool value);
    static void SetAddDescriptionToPayee(bool value);
    static void SetCloseAllTags(bool value);
    static void SetKeepAsInSource(bool value);
    static void MakeSplitTransactionsSeparate(bool value);
    static void SetForceCurrency(bool Force, const QString &Currency);
    static void SetBalance(double value);
    static void SetLimitMemo(bool value, int limit);

    static QString GetDefaultCurrency();
    static QString GetDefaultBankID();
    static QString GetDefaultAccountID();
    static QString GetDefaultAccountType();

    // The lists clear what they are given first.
    static void FillOFXVersions(QStringList &list);
    static void FillQFXVersions(QStringList &list);
    static void FillOFXEncoding(QStringList &list);
    static void FillCurrencies(QStringList &list);

    static QString OFXAccountType(const QString &RawAccountType);
    static QString GetInvestmentAction(const QString &RawAction);

    // Date texts of the selected target; an empty pattern means 'yyyyMMDDHHNNSS".000"'.
    static QString OFXDateToStr(TDate d, const QString &ADateFormat = QString());
    static QString OFXDateToStrShort(TDate d);

    // ---- Writer: document frame ----
    // Calling order: AddOFXHeader; per message set AddAccountTypeHeader, then per statement AddAccountHeader,
    // AddTransaction for each of its transactions, AddAccountFooter; AddAccountTypeFooter; last AddOFXFooter.
    // From header to footer the date texts and generated IDs use the clock and zone read at the header.
    // The numbers are "." decimal: the caller holds a DecimalSeparatorScope(u'.') for the write.

    static void AddOFXHeader(TOFXLines OFXLines, const QString &INTUBID);
    static void AddOFXTag(TOFXLines OFXLines, const QString &OFXTag, const QString &value, bool CloseThisTag);
    static void AddAccountTypeHeader(TOFXLines OFXLines, const TParsedAccount &A);
    static void AddAccountTypeFooter(TOFXLines OFXLines, const TParsedAccount &A);
    static void AddAccountHeader(TOFXLines OFXLines, const TParsedAccount &A);
    static void AddAccountFooter(TOFXLines OFXLines, const TParsedAccount &A);
    static void AddOFXFooter(TOFXLines OFXLines);

    // ---- Writer: transactions and securities ----

    static void AddTransaction(TOFXLines OFXLines, const TParsedTransaction &T);
    static void TransactionItemToOFX(TOFXLines OFXLines, const QString &OFXType, const QString &OFXValue);
    static void OFXSecurities(TOFXLines OFXLines, const TSecurityList &LSecurities);
    static QString NormalizeASCII(const QString &s);

    // ---- Reader ----
    // Reads OFX files (SGML or XML form, from "<OFX>" or "<OFC>" on) into accounts and transactions.
    // Accounts are created in (and owned by) AccountRegistry(). Every transaction handed to the view callback is
    // the receiver's; those not handed out (no view callback, or a false progress result while handing out) are
    // freed before the call returns, and accounts left without transactions are destroyed with them.
    // A callback that is not set does nothing (the load callback then counts as "go on").

    // Tries UTF-8, then the byte-order mark or windows-1252. CannotRead when the file cannot be read (no callback
    // is called then).
    static OFXReadResult ParseFile(const QString &filename, const TLoadCallback &LoadCallback,
                                   const TImportItemCallback &ViewCallback);
    // The number of transactions read. Every account created gets filename without its folder.
    static int ParseStrings(const QStringList &list, const QString &filename, const TLoadCallback &LoadCallback,
                            const TImportItemCallback &ViewCallback);
    // "20240131123456.789[-5:EST]": the date and time as written (zone ignored); 0 when no valid date.
    static TDate OFXStrToDate(const QString &s);
};

// Whether a statement's OFX holds the transaction: one whose amounts in and out are both zero is left out.
bool IsWrittenToOFX(const TParsedTransaction &T);

// "&", "<" and ">" as entities, in one pass.
QString EscapeOFXString(const QString &s);
// A text as the writer writes a check number, payee or memo: without "<br>" (any letter case), then without ">"
// and "<".
QString StripOFXMarkup(const QString &s);
// The next number of the process-wide counter of generated transaction IDs, from 1, never reset.
int RowCounter();
// Every "&amp;" (any letter case) as "&"; other entities stay.
QString ConvertSpecialCharacters(const QString &s);
