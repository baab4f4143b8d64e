#include "CSVParserScan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "CSVParser.h"
#include "CSVParserSigns.h"
#include "CSVVocabulary.h"
#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "model/ParserCommons.h"
#include "runtime/RtlDate.h"
#include "runtime/RtlNumbers.h"
#include "runtime/RtlText.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kInvestmentWords = u"BUY,SELL,PURCHASE,SALE,"_s;

// The first column named name, without regard to case; -1 for none.
qsizetype columnOf(const QStringList &names, const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (rtl::sameTextLocale(names[i], name))
            return i;
    return -1;
}

// The column of every role the scan reads, looked up once for a scan rather than by name at every row; -1 where the
// role's field is empty or no column has its name.
struct LayoutColumns
{
    LayoutColumns(const QStringList &names, const TCSVConfig &c)
        : date(columnOf(names, c.DateField))
        , type(columnOf(names, c.ColumnTypeField))
        , check(columnOf(names, c.CheckField))
        , reference(columnOf(names, c.ReferenceField))
        , reference2(columnOf(names, c.Reference2Field))
        , amount(columnOf(names, c.AmountField))
        , amountIn(columnOf(names, c.AmountInField))
        , amountOut(columnOf(names, c.AmountOutField))
        , name(columnOf(names, c.NameField))
        , memo(columnOf(names, c.MemoField))
        , category(columnOf(names, c.CategoryField))
        , tag(columnOf(names, c.TagField))
        , parentClass(columnOf(names, c.ParentClassField))
        , classColumn(columnOf(names, c.ClassField))
        , iifType(columnOf(names, c.IIFTypeField))
        , invItem(columnOf(names, c.InvItemFIeld))
        , address(columnOf(names, c.AddressField))
        , cleared(columnOf(names, c.ClearedField))
        , reimbursed(columnOf(names, c.ReimbursedField))
        , action(columnOf(names, c.InvestmentActionField))
        , security(columnOf(names, c.SecurityNameField))
        , ticker(columnOf(names, c.TickerField))
        , price(columnOf(names, c.PriceField))
        , quantity(columnOf(names, c.QuantityField))
        , commission(columnOf(names, c.CommissionField))
        , transferred(columnOf(names, c.AmountTransferredField))
        , balance(columnOf(names, c.BalanceField))
        , bankId(columnOf(names, c.BankIDField))
        , account(columnOf(names, c.AccountField))
        , accountId(columnOf(names, c.AccountIDField))
        , currency(columnOf(names, c.CurrencyField))
        , accountType(columnOf(names, c.AccountTypeField))
    {
        const QString *splitFields[] = {&c.Split1Field, &c.Split2Field, &c.Split3Field, &c.Split4Field,
                                        &c.Split5Field, &c.Split6Field, &c.Split7Field, &c.Split8Field};
        for (std::size_t k = 0; k < splits.size(); ++k)
            splits[k] = columnOf(names, *splitFields[k]);
        // "Details1", "Details2", "Details3": one memo spread over numbered columns
        if (c.MemoField.endsWith(u'1') && !c.MemoField.startsWith(u"Field"_s)) {
            const QString base = c.MemoField.left(c.MemoField.size() - 1);
            for (int k = 2;; ++k) {
                const qsizetype i = columnOf(names, base + QString::number(k));
                if (i < 0)
                    break;
                memoParts.push_back(i);
            }
        }
    }

    qsizetype date, type, check, reference, reference2, amount, amountIn, amountOut, name, memo;
    qsizetype category, tag, parentClass, classColumn, iifType, invItem, address, cleared, reimbursed;
    qsizetype action, security, ticker, price, quantity, commission, transferred, balance;
    qsizetype bankId, account, accountId, currency, accountType;
    std::array<qsizetype, 8> splits{};
    std::vector<qsizetype> memoParts; // the columns that continue the memo
};

// One data row as the roles of its layout see it.
struct RowCells
{
    const TCSVConfig &config;
    const LayoutColumns &columns;
    const QStringList &row;

    // The trimmed cell of a column, empty for -1.
    QString text(qsizetype column) const
    {
        return column >= 0 && column < row.size() ? rtl::trim(row[column]) : QString();
    }
    double number(qsizetype column) const { return TAmountHelper::ConvertAmount(text(column)); }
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

bool readAmount(const QString &text, double &v)
{
    return !text.isEmpty() && TAmountHelper::TryConvertAmount(text, v, false);
}

// The reading of the last date text a scan read: the rows of a day repeat it.
struct LastDate
{
    QString text;
    bool dots = false;
    TDateReading reading;
};

// The date under the layout's order; the reading's proof is the scan's to weigh (provedOrder).
void readDate(const TLoadContext &context, const RowCells &r, TParsedTransaction &T, LastDate *last)
{
    if (r.config.DateField.isEmpty()) {
        T.SetDate(rtl::today());
        return;
    }
    const QString v = r.text(r.columns.date);
    if (v.isEmpty())
        return;
    T.SetRawDate(v);
    TDateReading reading;
    if (last && last->text == v && last->dots == context.dotIsSeparator()) {
        reading = last->reading;
    } else {
        reading = TDateHelper::ReadDate(context, v, r.config.CDateFormat, 0);
        if (last)
            *last = {v, context.dotIsSeparator(), reading};
    }
    if (reading.ok)
        T.SetDate(reading.date);
}

// The transaction side of a marker side; a cell naming both names none.
int transactionSide(vocabulary::Side side)
{
    switch (side) {
    case vocabulary::Side::Debit:
        return TransactionSide::Debit;
    case vocabulary::Side::Credit:
        return TransactionSide::Credit;
    case vocabulary::Side::None:
    case vocabulary::Side::Both:
        break;
    }
    return TransactionSide::None;
}

// The debit or credit word of a type column; true for a word that is neither ("POS"): the amount's own sign then
// decides.
bool readTypeWord(const RowCells &r, TParsedTransaction &T)
{
    const QString v = r.text(r.columns.type);
    if (v.isEmpty())
        return false;
    T.SetTransType(v);
    const QString w = rtl::upperLocale(v); // "D\u00e9bito" as "D\u00c9BITO"
    int number = 0;
    if (!isWholeNumber(w, number))
        number = 0;
    int side = transactionSide(vocabulary::sideOfWord(w));
    if (side != TransactionSide::Credit && number >= 400) // bank transaction codes from 400 up are debits: "475"
        side = TransactionSide::Debit;
    if (side == TransactionSide::None) // "\u501F DR"
        side = transactionSide(vocabulary::sideOfCell(w));
    if (side == TransactionSide::None)
        return true;
    T.SetTransactionType(side);
    return false;
}

void readCheckAndReferences(const RowCells &r, TParsedTransaction &T)
{
    QString v = r.text(r.columns.check);
    if (!v.isEmpty() && v != u"0"_s) {
        v.remove(u'\'');
        v.remove(u'"');
        const QString found = ExtractCheckFromMemo(v);
        T.SetCheckNum(found.isEmpty() ? v : found);
    }
    if (const QString ref = r.text(r.columns.reference); !ref.isEmpty())
        T.SetReference(ref);
    if (const QString ref = r.text(r.columns.reference2); !ref.isEmpty())
        T.SetReference2(ref);
}

// An amount cell with a debit or credit word before or after its number, set off by a blank ("55.98 DR", "18,36 S",
// "CR 100.00"), or glued to it ("55.98DR"): the number's text and the word's side.
struct MarkedAmount
{
    QString number;
    vocabulary::Side side = vocabulary::Side::None;
    bool cr = false; // the word is "CR", which read alone reads as a debit
};

bool endsAsNumber(QChar c)
{
    return c.isDigit() || c == u')' || c == u'.' || c == u',';
}

// Whether a cell may hold a word beside its number: most cells begin and end as numbers do ("-12.50").
bool mayBeMarked(const QString &text)
{
    return !text.isEmpty() && !(endsAsNumber(text.back()) && !text.front().isLetter());
}

MarkedAmount markedAmount(const QString &text)
{
    MarkedAmount m{text};
    const QString upper = rtl::upperLocale(text);
    const auto letters = [](QStringView word) {
        return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
    };
    const auto mark = [&m](QStringView word, QStringView rest) {
        const vocabulary::Side side = vocabulary::sideOfWord(word);
        if ((side != vocabulary::Side::Debit && side != vocabulary::Side::Credit)
            || std::none_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        m.side = side;
        m.cr = word == u"CR";
        return true;
    };
    const qsizetype last = upper.lastIndexOf(u' ');
    if (last > 0 && letters(QStringView(upper).sliced(last + 1))
        && mark(QStringView(upper).sliced(last + 1), QStringView(upper).left(last))) {
        m.number = text.left(last);
        return m;
    }
    const qsizetype first = upper.indexOf(u' ');
    if (first > 0 && letters(QStringView(upper).left(first))
        && mark(QStringView(upper).left(first), QStringView(upper).sliced(first + 1))) {
        m.number = text.sliced(first + 1);
        return m;
    }
    // "55.98DR": the amount rules read the number
    if (upper.size() > 2 && upper.at(upper.size() - 3).isDigit() && (upper.endsWith(u"DR") || upper.endsWith(u"CR")))
        mark(QStringView(upper).right(2), QStringView(upper).chopped(2));
    return m;
}

void readAmounts(const RowCells &r, bool unknownTypeWord, TParsedTransaction &T, quint8 &reading)
{
    const TCSVConfig &config = r.config;
    double amount = 0;
    // a single column's cell: its sign as written, a debit or credit word beside its number
    const auto readSigned = [&reading](const QString &text, double &value) {
        if (!mayBeMarked(text)) {
            if (!readAmount(text, value))
                return false;
            reading |= value < 0 ? RowReading::Negative : 0;
            return true;
        }
        const MarkedAmount m = markedAmount(text);
        if (!readAmount(m.number, value))
            return false;
        if (value < 0)
            reading |= RowReading::Negative;
        if (m.side == vocabulary::Side::Debit) {
            reading |= RowReading::DebitMark;
            value = -std::fabs(value);
        } else if (m.side == vocabulary::Side::Credit) {
            reading |= RowReading::CreditMark;
            value = m.cr ? -std::fabs(value) : std::fabs(value); // alone, "CR" reads as the amount rules read it
        }
        return true;
    };
    if (!config.AmountField.isEmpty()) {
        if (readSigned(r.text(r.columns.amount), amount))
            bookSigned(T, signedByType(amount, T.TransactionType()));
    } else if (config.AmountInField != config.AmountOutField) {
        if (readAmount(r.text(r.columns.amountIn), amount)) {
            T.SetAmountIn(std::fabs(amount));
            reading |= amount < 0 ? RowReading::InNegative : 0;
        }
        if (readAmount(r.text(r.columns.amountOut), amount)) {
            T.SetAmountOut(std::fabs(amount));
            reading |= amount < 0 ? RowReading::OutNegative : 0;
        }
    } else if (readSigned(r.text(r.columns.amountIn), amount)) {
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

void readName(const RowCells &r, TParsedTransaction &T)
{
    if (r.config.NameField.isEmpty())
        return;
    const QString name = r.text(r.columns.name);
    if (!name.isEmpty())
        T.SetRawName(name);
    if (T.CheckNum().isEmpty() || isNotApplicable(T.CheckNum()))
        T.SetCheckNum(ExtractCheckFromMemo(name));
}

void readMemo(const RowCells &r, TParsedTransaction &T)
{
    if (r.config.MemoField.isEmpty())
        return;
    const QString memo = r.text(r.columns.memo);
    if (!memo.isEmpty())
        T.SetMemoAndRawMemo(memo);
    if (!r.columns.memoParts.empty()) {
        QString rawMemo = T.RawMemo();
        for (const qsizetype i : r.columns.memoParts)
            rawMemo += u' ' + r.text(i);
        T.SetRawMemo(rawMemo);
        T.SetMemo(T.RawMemo());
    }
    if (T.CheckNum().isEmpty())
        T.SetCheckNum(ExtractCheckFromMemo(memo));
}

void readBookkeeping(const RowCells &r, TParsedTransaction &T)
{
    const LayoutColumns &c = r.columns;
    const auto read = [&r, &T](qsizetype column, void (TParsedTransaction::*set)(const QString &)) {
        if (const QString v = r.text(column); !v.isEmpty())
            (T.*set)(v);
    };
    read(c.category, &TParsedTransaction::SetRawCategory);
    read(c.tag, &TParsedTransaction::SetRawTag);
    read(c.parentClass, &TParsedTransaction::SetParentClass);
    read(c.classColumn, &TParsedTransaction::SetRawClass);
    read(c.iifType, &TParsedTransaction::SetIIFType);
    read(c.invItem, &TParsedTransaction::SetInvItem);
    read(c.address, &TParsedTransaction::SetAddress);
    read(c.cleared, &TParsedTransaction::SetCleared);
    read(c.reimbursed, &TParsedTransaction::SetReimbursed);
}

void readInvestment(const RowCells &r, TParsedTransaction &T, quint8 &reading)
{
    const TCSVConfig &config = r.config;
    const LayoutColumns &c = r.columns;
    if (const QString v = r.text(c.action); !v.isEmpty())
        T.SetInvestmentAction(v);
    if (const QString v = r.text(c.security); !v.isEmpty()) {
        T.SetSecurityName(v);
        T.SetSecurityType(u"INTERNAL"_s);
        T.RegisterSecurityByName();
    }
    if (const QString v = r.text(c.ticker); !v.isEmpty()) {
        T.SetTicker(v);
        T.RegisterSecurityByName();
    }
    // set whenever the layout names the column, an empty cell as 0
    if (!config.PriceField.isEmpty())
        T.SetPrice(r.number(c.price));
    if (!config.QuantityField.isEmpty())
        T.SetQuantity(r.number(c.quantity));
    if (!config.CommissionField.isEmpty())
        T.SetCommission(std::fabs(r.number(c.commission)));
    if (!config.AmountTransferredField.isEmpty())
        T.SetAmountTransferred(r.number(c.transferred));
    if (!config.BalanceField.isEmpty()) {
        double balance = 0;
        if (readAmount(r.text(c.balance), balance))
            reading |= RowReading::Balance;
        T.SetBalance(balance);
    }
}

void assignRowAccount(const RowCells &r, const QString &label, TParsedTransaction &T)
{
    const LayoutColumns &c = r.columns;
    const QString bankId = r.text(c.bankId);
    const QString accountName = r.text(c.account);
    const QString accountNumber = r.text(c.accountId);
    QString currency = r.text(c.currency);
    int currencyNumber = 0;
    // "840" is no currency code; a text starting with a letter is read as no number ("EUR")
    if (currency.size() != 3 || (!isAsciiLetter(currency.at(0).unicode()) && isWholeNumber(currency, currencyNumber)))
        currency.clear();
    const QString rawType = r.text(c.accountType);
    TParsedAccount *account = T.AssignAccount(TParsedAccount::GetAccountLabel(accountName, accountNumber, rawType),
                                              label);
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

void readSplitParts(const RowCells &r, TParsedTransaction &T)
{
    const QString *splitFields[] = {&r.config.Split1Field, &r.config.Split2Field, &r.config.Split3Field,
                                    &r.config.Split4Field, &r.config.Split5Field, &r.config.Split6Field,
                                    &r.config.Split7Field, &r.config.Split8Field};
    for (int k = 1; k <= 8; ++k) {
        const QString &field = *splitFields[k - 1];
        if (field.isEmpty())
            continue;
        auto part = std::make_unique<TParsedTransaction>();
        part->SetCategory(k);
        part->SetRawCategory(field);
        part->SetRawName(T.RawName());
        double amount = 0;
        if (readAmount(r.text(r.columns.splits[std::size_t(k - 1)]), amount))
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

bool rowToTransaction(const TLoadContext &context, const LayoutColumns &columns, const QStringList &row,
                      const TCSVConfig &config, const QString &label, TParsedTransaction &T, LastDate *lastDate,
                      quint8 &reading)
{
    const RowCells r{config, columns, row};
    readDate(context, r, T, lastDate);
    const bool unknownTypeWord = readTypeWord(r, T);
    readCheckAndReferences(r, T);
    readAmounts(r, unknownTypeWord, T, reading);
    readName(r, T);
    readMemo(r, T);
    readBookkeeping(r, T);
    readInvestment(r, T, reading);
    assignRowAccount(r, label, T);
    readSplitParts(r, T);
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
QString readingOrder(const TLoadContext &context, const QString &dateFormat)
{
    if (dateFormat.isEmpty())
        return TDateHelper::GetCurrentDateFormat(context);
    for (const QString &order : TDateHelper::GetDefaultDateFormats())
        if (rtl::sameTextLocale(order, dateFormat))
            return order;
    return TDateHelper::GetDefaultDateFormats().first();
}

bool allEmpty(const QStringList &row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const QString &c) { return c.isEmpty(); });
}

// A line of the body the scan reads: one holding the separator (a line without it splits into one cell at most; a
// no-break space splits as a space).
bool isRowLine(const QString &line, const QStringList &cells, QChar separator)
{
    return (cells.size() >= 2 && separator != u' ') || line.contains(separator);
}

// The rows of one scan as its date readings saw them.
struct ScanRows
{
    const QStringList &lines;
    const TCSVConfig &config;
    qsizetype first = 0;       // the first data line
    qsizetype headerSize = 0;  // rows are padded to it
    qsizetype dateColumn = -1; // of the layout
    qsizetype totalLine = -1;  // a closing "Total:" line: its cells were typed, its date not read
    bool datesRead = false;    // the rows were made into transactions
    qsizetype dotsOffLine = 0; // dots separate dates in the rows before this one, whose dot rule switched them off
    std::vector<qsizetype> undated = {}; // lines added without a date, in order
};

// Every row reads its cells as dates in turn: each cell under the preferred order (as ParseTypes types it), its date
// cell under the layout's order, and its date once more when it was added without one. The order a scan proves is
// the one the last proving reading proves: so the rows are read from the last one back, each row's readings last
// first, and the first proof found is that one. -1 when none proves one.
int provedOrder(const TLoadContext &context, const ScanRows &rows)
{
    TLoadContext dotsOn = context;
    dotsOn.setDotIsSeparator(true);
    TLoadContext dotsOff = context;
    dotsOff.setDotIsSeparator(false);
    const QString &current = TDateHelper::GetCurrentDateFormat(context);
    QStringList cells;
    for (qsizetype i = rows.lines.size() - 1; i >= rows.first; --i) {
        SplitCSVLine(rows.lines[i], cells, rows.config.CFieldSeparator);
        if (!isRowLine(rows.lines[i], cells, rows.config.CFieldSeparator))
            continue;
        while (cells.size() < rows.headerSize)
            cells.append(QString());
        const TLoadContext &dots = i < rows.dotsOffLine ? dotsOn : dotsOff;
        const auto proof = [&cells](const TLoadContext &c, qsizetype at, const QString &order) {
            const QString text = at >= 0 && at < cells.size() ? rtl::trim(cells[at]) : QString();
            return text.isEmpty() ? -1 : TDateHelper::ReadDate(c, text, order, 0).provedOrder;
        };
        int proved = -1;
        if (std::binary_search(rows.undated.cbegin(), rows.undated.cend(), i))
            proved = proof(dots, rows.dateColumn, current);
        if (proved < 0 && rows.datesRead && i != rows.totalLine)
            proved = proof(dots, rows.dateColumn, rows.config.CDateFormat);
        for (qsizetype c = cells.size() - 1; proved < 0 && c >= 0; --c)
            proved = proof(dots, c, current);
        if (proved >= 0)
            return proved;
    }
    return -1;
}

// The scan's rows are re-read under the order their dates proved, when it is not the order they were read in;
// also when an earlier file made that order preferred, or the user chose another one to read in.
bool redate(TLoadContext &context, const QString &readOrder, std::span<std::unique_ptr<TParsedTransaction>> rows)
{
    if (!TDateHelper::RescanNeeded(context) && context.confirmedDateFormat == readOrder)
        return false;
    TDateHelper::SetConfirmedAsPreferredDateFormat(context);
    QString lastText; // the rows of a day repeat their date: the same reading proves the same again
    bool lastOk = false;
    TDate lastDate = 0;
    bool first = true;
    for (auto &T : rows) {
        const QString &text = T->RawDate();
        if (first || text != lastText) {
            first = false;
            lastText = text;
            lastOk = TDateHelper::ConvertDate(context, text, lastDate, 0);
        }
        if (lastOk)
            T->SetDate(lastDate);
    }
    return true;
}

// In a dated statement a row without a date ("Pending", "Total movements,,100") is no transaction of it: the rows a
// scan appended without one go, and the rest are numbered again. The number that went.
int dropUndated(TParsedTransactionList &transactions, qsizetype firstAppended, bool dated)
{
    const auto hasDate = [](const std::unique_ptr<TParsedTransaction> &T) { return T->Date() != 0; };
    const auto from = transactions.begin() + firstAppended;
    if (!dated || std::none_of(from, transactions.end(), hasDate))
        return 0;
    const auto kept = std::stable_partition(from, transactions.end(), hasDate);
    const int dropped = int(transactions.end() - kept);
    transactions.erase(kept, transactions.end());
    for (qsizetype i = firstAppended; i < qsizetype(transactions.size()); ++i)
        transactions[i]->SetRow(int(i + 1));
    return dropped;
}

// The rows kept whose balance steps by no amount of theirs, by their row number, for the load's message.
void noteBalanceBreaks(TLoadContext &context, const TParsedTransactionList &transactions, qsizetype firstAppended,
                       std::vector<const TParsedTransaction *> breaks)
{
    if (breaks.empty())
        return;
    std::sort(breaks.begin(), breaks.end());
    for (qsizetype i = firstAppended; i < qsizetype(transactions.size()); ++i)
        if (std::binary_search(breaks.cbegin(), breaks.cend(), transactions[i].get()))
            context.balanceBreaks.push_back(transactions[i]->Row());
}

// Only credits are marked ("CR"): the unmarked rows are debits.
void signUnmarkedRows(std::span<std::unique_ptr<TParsedTransaction>> rows, bool debitWord, bool creditWord)
{
    if (debitWord || !creditWord)
        return;
    for (auto &T : rows)
        if (T->TransType().isEmpty())
            T->SetAmount(-T->Amount());
}

// What reading a scan's rows leaves besides the transactions: what weighing its dates and the sign rule need.
struct RowsRead
{
    ScanRows rows;
    bool debitWord = false; // a row booked as a debit by a type word
    bool creditWord = false;
    std::vector<quint8> readings = {}; // of each transaction appended: how its money was read (RowReading)
};

// A row that makes a transaction the statement books: none for its totals, balances and turnover.
bool booksRow(const TParsedTransaction &T)
{
    const QString &memo = T.RawMemo();
    if (T.Date() == 0 && T.Amount() == 0 && vocabulary::isTotal(memo))
        return false; // "Total of 5 shares"
    // "Saldo anterior" or "Closing balance" with a date and an amount is no deposit
    return !vocabulary::isBalanceOrTurnover(memo);
}

// The columns telling whether the bank has booked a row ("State", "Status", "Estado"); they keep no role.
std::vector<qsizetype> statusColumns(const QStringList &names)
{
    std::vector<qsizetype> columns;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (TMatchHelper::Match(names[i], CSVScanKeywords::StatusColumnNames(), true, false)
            || TMatchHelper::Match(names[i], CSVScanKeywords::StatusColumnStarts(), false, true))
            columns.push_back(i);
    return columns;
}

// "PENDING", "DECLINED", "В обработке": an OFX statement holds booked transactions only.
bool bankBooked(const QStringList &row, const std::vector<qsizetype> &statusColumns)
{
    for (const qsizetype c : statusColumns)
        if (c < row.size() && TMatchHelper::Match(row[c], CSVScanKeywords::NotBookedWords(), false, true))
            return false;
    return true;
}

// Each data row in turn: its dot rule, the row callback, its transaction.
RowsRead readRows(TLoadContext &context, const QStringList &lines, const TCSVConfig &config, const QStringList &header,
                  const QString &label, const TCSVRowCallback &rowCallback, TParsedTransactionList *transactions)
{
    const LayoutColumns columns(header, config);
    const std::vector<qsizetype> status = statusColumns(header);
    const int hasHeader = config.CHasHeader ? 1 : 0;
    RowsRead read{{lines, config}};
    ScanRows &rows = read.rows;
    rows.first = config.StartLine <= 1 ? hasHeader : qsizetype(config.StartLine) + hasHeader - 1;
    rows.headerSize = header.size();
    rows.dateColumn = columns.date;
    rows.datesRead = transactions != nullptr;
    rows.dotsOffLine = context.dotIsSeparator() ? lines.size() : 0;
    LastDate lastDate;
    QStringList row;
    for (qsizetype i = rows.first; i < lines.size(); ++i) {
        SplitCSVLine(lines[i], row, config.CFieldSeparator);
        if (!isRowLine(lines[i], row, config.CFieldSeparator))
            continue;
        const bool dots = context.dotIsSeparator();
        ApplyDotRule(context, lines[i], row);
        if (dots && !context.dotIsSeparator())
            rows.dotsOffLine = i;
        while (row.size() < header.size())
            row.append(QString());
        if (allEmpty(row))
            continue;
        if (i == lines.size() - 1 && rows.first > 1 && containsTotalMarker(row)) {
            rows.totalLine = i; // "Total:,,1234.56" closing a statement that had a preamble
            break;
        }
        if (rowCallback)
            rowCallback(quint32(i), header, row, config, label);
        if (!transactions)
            continue;
        auto T = std::make_unique<TParsedTransaction>();
        // dropped once its date cell was read, as provedOrder reads it
        quint8 reading = 0;
        if (!rowToTransaction(context, columns, row, config, label, *T, &lastDate, reading) || !booksRow(*T)
            || !bankBooked(row, status))
            continue;
        if (T->Date() == 0)
            rows.undated.push_back(i);
        read.debitWord = read.debitWord
                         || (T->TransactionType() == TransactionSide::Debit && !T->TransType().isEmpty());
        read.creditWord = read.creditWord
                          || (T->TransactionType() == TransactionSide::Credit && !T->TransType().isEmpty());
        T->SetRow(int(transactions->size()) + 1);
        transactions->push_back(std::move(T));
        read.readings.push_back(reading);
    }
    return read;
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
    const qsizetype i = columnOf(names, name);
    if (i < 0)
        return false;
    if (i < row.size())
        value = rtl::trim(row[i]);
    return true;
}

bool RowToTransaction(int /*rowIndex*/, const QStringList &names, const QStringList &row, const TCSVConfig &config,
                      const QString &label, TParsedTransaction &T)
{
    TLoadContext &context = DefaultLoadContext();
    quint8 reading = 0;
    const bool kept = rowToTransaction(context, LayoutColumns(names, config), row, config, label, T, nullptr, reading);
    if (!config.DateField.isEmpty() && !T.RawDate().isEmpty())
        TDateHelper::Prove(context, TDateHelper::ReadDate(context, T.RawDate(), config.CDateFormat, 0));
    return kept;
}

int ScanCSV(const QStringList &lines, const TCSVConfig &config, QStringList *names, const QString &label,
            const TCSVRowCallback &rowCallback, const TCSVHeaderCallback &headerCallback,
            TParsedTransactionList *transactions)
{
    return ScanCSV(DefaultLoadContext(), lines, config, names, label, rowCallback, headerCallback, transactions);
}

int ScanCSV(TLoadContext &context, const QStringList &sourceLines, const TCSVConfig &config, QStringList *names,
            const QString &label, const TCSVRowCallback &rowCallback, const TCSVHeaderCallback &headerCallback,
            TParsedTransactionList *transactions)
{
    context.setDotIsSeparator(true);
    context.balanceBreaks.clear();
    // Only this file's dates prove an order; until one does, the rows stand as read.
    const QString readOrder = readingOrder(context, config.CDateFormat);
    context.confirmedDateFormat = readOrder;
    QStringList trimmed = sourceLines;
    TrimStrings(trimmed);

    QStringList localNames;
    QStringList &header = names ? *names : localNames;
    header.clear();
    GetHeader(context, trimmed, header, config); // its splits apply the dot rule before the rows' own
    if (headerCallback)
        headerCallback(header);
    const qsizetype firstAppended = transactions ? qsizetype(transactions->size()) : 0;
    const RowsRead read = readRows(context, trimmed, config, header, label, rowCallback, transactions);
    if (const int proved = provedOrder(context, read.rows); proved >= 0)
        context.confirmedDateFormat = TDateHelper::GetDefaultDateFormats()[proved];
    if (!transactions)
        return 0;

    // Only this scan's rows: an earlier file in the same list keeps its signs and its proven dates.
    const int added = int(transactions->size() - firstAppended);
    const std::span appended(transactions->begin() + firstAppended, transactions->end());
    signUnmarkedRows(appended, read.debitWord, read.creditWord);
    const bool redated = redate(context, readOrder, appended);
    const std::vector<const TParsedTransaction *> breaks = settleSigns(config, header, appended, read.readings);
    int kept = added;
    if (!read.rows.undated.empty() || redated) // every row was read with a date and none again: none goes
        kept -= dropUndated(*transactions, firstAppended, !config.DateField.isEmpty());
    noteBalanceBreaks(context, *transactions, firstAppended, breaks);
    return kept;
}
