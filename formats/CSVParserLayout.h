#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "model/LoadContext.h"

// The layout of a delimited statement: separator, where the header or the data begin, and for each transaction
// role the name of the column that carries it (empty: no column). Column names are those GetHeader makes.
struct TCSVConfig
{
    QString CDateFormat; // "m/d/y", "d/m/y" or "y/m/d"
    QString DateField;
    QString MemoField;
    QString CheckField;
    QString AmountField;
    QString AmountInField;
    QString AmountOutField;
    QString ReferenceField;
    QString Reference2Field;
    QString AccountField;
    QString AccountIDField;
    QString AccountTypeField;
    QString AddressField;
    QString CategoryField;
    QString TagField;
    QString ClassField;
    QString IIFTypeField;
    QString Memo2Field;
    QString ClearedField;
    QString ReimbursedField;
    QString InvestmentActionField;
    QString SecurityNameField;
    QString PriceField;
    QString QuantityField;
    QString CommissionField;
    QString AmountTransferredField;
    QString CurrencyField;
    QString BankIDField;
    QString ColumnTypeField;
    bool CHasHeader = true;
    QChar CFieldSeparator = u',';
    // 1-based line of the header, or of the first data line without one; 0: the whole text, no header search.
    qint32 StartLine = 1;
    bool ReadyWithoutReview = false;
    QString Split1Field;
    QString Split2Field;
    QString Split3Field;
    QString Split4Field;
    QString Split5Field;
    QString Split6Field;
    QString Split7Field;
    QString Split8Field;
    QString BalanceField;
    QString NameField;
    QString NameTypeField;
    QString EntryField;
    QString AdjustmentField;
    QString BillableField;
    QString DescriptionField;
    QString NotesField;
    QString OutputAccountQIFType;
    QString OutputAccountOFXType;
    QString OutputAccountName;
    QString OutputAccountID;
    QString OutputCurrency;
    QString ParentAccountNameField;
    QString ParentAccountIDField;
    QString ParentAccountTypeField;
    QString ParentClassField;
    QString InvItemFIeld;
    QString TickerField;
};

// A fresh layout: no roles, a header on line 1, the locale's list separator and the context's preferred date order.
TCSVConfig GetNewCSVConfig(const TLoadContext &context);
TCSVConfig GetNewCSVConfig();
// The same, keeping the date order, header flag, separator and start line of config.
TCSVConfig GetNewCSVConfig(const TCSVConfig &config);

// "Process as is" of the default context: while set, detection does no header or body search. Off at start.
void SetNoBodyDetection(bool value);
bool NoBodyDetection();

// Every step of detection takes the context of the load: every split applies its dot rule, and its date readings
// prove no order (the scan that follows weighs what the rows prove). The forms without a context use
// DefaultLoadContext().

// 0-based index of the header line, or of the first data line after a preamble; 0 when nothing better is found.
int DetectBody(TLoadContext &context, const QStringList &lines, QChar separator);
int DetectBody(const QStringList &lines, QChar separator);
// Whether the line with that 1-based number can be a header line (no cell looks numeric).
bool isWithHeader(TLoadContext &context, const QStringList &lines, QChar separator, int startLine);
bool isWithHeader(const QStringList &lines, QChar separator, int startLine);
// One name per column: header texts ("Field3" for an empty one, or one longer than LongestHeaderName), or "Field1"..
// without a header, made distinct. False, with names empty, when StartLine lies beyond the text.
inline constexpr qsizetype LongestHeaderName = 256;
bool GetHeader(TLoadContext &context, const QStringList &lines, QStringList &names, const TCSVConfig &config);
bool GetHeader(const QStringList &lines, QStringList &names, const TCSVConfig &config);
// Appends the non-empty role fields of config; a name held by two fields is appended twice.
void GetConfigStrings(const TCSVConfig &config, QStringList &list);

// Roles by header names, in three passes (exact, starts with, contains). Clears every role first.
void GuessColumnsByNames(TLoadContext &context, const QStringList &lines, TCSVConfig &config);
void GuessColumnsByNames(const QStringList &lines, TCSVConfig &config);
// Roles by cell content for the columns still without one; True when every column got a role.
bool GuessColumnsByContent(TLoadContext &context, const QStringList &lines, TCSVConfig &config);
bool GuessColumnsByContent(const QStringList &lines, TCSVConfig &config);

// The whole layout of repaired lines (NormalizeLines, TrimStrings); dateOrder is the order the user chose.
void DetectCSVConfig(TLoadContext &context, const QStringList &lines, const QString &dateOrder, TCSVConfig &config);
void DetectCSVConfig(const QStringList &lines, const QString &dateOrder, TCSVConfig &config);

// Keyword lists of the layout detection, in the stored form TMatchHelper takes ("\"DATE\", \"DATUM\", ..."): the
// tables of CSVVocabulary.h joined.
namespace CSVLayoutKeywords {
const QString &HeaderKeywords();   // header line search: every word of the role lists
const QString &HeaderExactWords(); // the same for the words a whole header may only be
const QString &PreClaim();
const QString &DateList1();
const QString &DateList2();
const QString &DateList3();
const QString &DateNegatives(); // debit, credit, the amount words without currency codes, balance
const QString &CreditList();
const QString &DebitList();
const QString &AmountList();
// Searched in the exact pass only, beside the lists above.
const QString &CreditExact();
const QString &DebitExact();
const QString &AmountExact();
const QString &CheckList();
const QString &CheckNegatives();
const QString &NameList();
const QString &MemoList();
const QString &BalanceList();
const QString &CurrencyList();
const QString &AccountTypeList();
const QString &MarkerList();
const QString &MarkerExact();
const QString &AddressList();
const QString &BankIdList();
const QString &GrossList();
const QString &FeeList();
const QString &ClearedList();
const QString &ReimbursedList();
const QString &InvestmentActionList();
const QString &PriceList();
const QString &CommissionList();
const QString &TransferredList();
const QString &ItemList();
const QString &TickerList();
const QString &ReferenceList();
const QString &SecurityList();
const QString &QuantityList();
} // namespace CSVLayoutKeywords
