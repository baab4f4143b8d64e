#pragma once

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

// OFX 1.02 SGML: the writer of the program's output, with its process-wide options, and the reader.
// A class of class methods; the options are its class state (in OFXParser.cpp), set before a save and kept
// until they are set again. A document is a caller-owned list of lines, one element per line, or (as the save
// writes it) one text of them.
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

    // Changes T: its check number is stored cleaned, the parts of a split transaction get date, payee and memos.
    static void AddTransaction(TOFXLines OFXLines, TParsedTransaction &T);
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

// "&", "<" and ">" as entities, in one pass.
QString EscapeOFXString(const QString &s);
// The next number of the process-wide counter of generated transaction IDs, from 1, never reset.
int RowCounter();
// Every "&amp;" (any letter case) as "&"; other entities stay.
QString ConvertSpecialCharacters(const QString &s);
