#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "OFXWriterFixture.h"
#include "OfxCheck.h"
#include "OfxDocument.h"
#include "TestSupport.h"
#include "formats/OFXParser.h"
#include "model/ParsedTransaction.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The writer's output for every target, read back: what the reader sees must be what the writer wrote.
// The accounts are built and written the way the main window writes them (one pass over bank accounts, one over
// cards, a statement per run of one account's transactions).
class OFXReaderRoundTrip : public OFXWriterFixture
{
protected:
    // The FITID leaves in the order written, as text ("&amp;" read back).
    static QStringList writtenFitids(const QStringList &lines)
    {
        QStringList ids;
        for (const QString &line : lines) {
            if (!line.startsWith(u"<FITID>"_s))
                continue;
            QString id = line.mid(7);
            const qsizetype closing = id.indexOf(u"</"_s); // "<FITID>A-001</FITID>" when every leaf is closed
            if (closing >= 0)
                id.truncate(closing);
            ids.append(id.replace(u"&amp;"_s, u"&"_s));
        }
        return ids;
    }

    // The golden accounts of the writer's tests: checking A with a check and a deposit, savings B with a payee
    // holding "&", card C with a purchase and a payment; here also a payee longer than 32 characters, a memo
    // that begins with the payee, and a split purchase of two parts.
    void writeAccounts()
    {
        TParsedAccount *a = account(u"1234-5678"_s, u"CHECKING"_s, u"usd"_s);
        TParsedAccount *b = account(u"87654321"_s, u"SAVINGS"_s, u"USD"_s);
        TParsedAccount *c = account(u"4111-1111-1111-1111"_s, u"CREDITCARD"_s);
        a->SetBalance(1500.25);
        b->SetBalance(-12.5);
        c->SetBalance(-230);
        add(a, {day(2024, 3, 1), -45.1, u"City Water"_s, u"Bill 0324"_s, u"A-001"_s, u"1001"_s, {}});
        add(a, {day(2024, 3, 4), 2500, u"ACME Payroll"_s, u"Salary March"_s, u"A-002"_s, {}, u"PR77"_s});
        add(a, {day(2024, 3, 5), -300, u"Metropolitan Electricity & Gas Company"_s, u"Power"_s, u"A&3"_s, {}, {}});
        add(a, {day(2024, 3, 6), -900, u"Rent"_s, u"Rent March"_s, u"A-004"_s, {}, {}});
        addSplit(a, {day(2024, 3, 7), -100, u"Hardware Store"_s, u"Tools"_s, u"A-005"_s, {}, {}},
                 {{u"Home"_s, -60}, {u"Garden"_s, -40}});
        add(b, {day(2024, 3, 2), -12.5, u"Smith & Sons"_s, u"Caf\u00E9 cr\u00E8me"_s, {}, {}, {}});
        add(c, {day(2024, 3, 3), -88.99, u"Grocery Store"_s, u"Card 1111"_s, u"C-1"_s, u"55"_s, {}});
        add(c, {day(2024, 3, 9), 100, u"Payment Thank You"_s, {}, {}, {}, {}});
    }

    struct Expected
    {
        QString accountId;
        int accountType;
        TDate date;
        double amount;
        QString payee;
        QString memo;
    };

    // What the writer writes for the target, record by record.
    static std::vector<Expected> expectedFor(int target)
    {
        const bool peachTree = target == 7;
        const bool dominio = target == 8;
        const bool ynab = target == 2;
        const auto date = [peachTree](int y, int m, int d) {
            return peachTree ? rtl::encodeDate(y, m, d) : day(y, m, d);
        };
        const QString longName = u"Metropolitan Electricity & Gas Company"_s;
        const QString A = u"12345678"_s, B = u"87654321"_s, C = u"4111111111111111"_s;
        return {
            {A, TParsedAccount::Checking, date(2024, 3, 1), -45.1, u"City Water"_s, u"Bill 0324"_s},
            {A, TParsedAccount::Checking, date(2024, 3, 4), 2500, u"ACME Payroll"_s, u"Salary March"_s},
            {A, TParsedAccount::Checking, date(2024, 3, 5), -300, ynab ? longName : longName.left(32), u"Power"_s},
            // Domínio leaves NAME out when the memo begins with it.
            {A, TParsedAccount::Checking, date(2024, 3, 6), -900, dominio ? QString() : u"Rent"_s, u"Rent March"_s},
            // A part's payee and memo lead with its RawCategory, which is the category and " /" (no tags).
            {A, TParsedAccount::Checking, date(2024, 3, 7), -60, u"Home /- Hardware Store"_s, u"Home / - Tools"_s},
            {A, TParsedAccount::Checking, date(2024, 3, 7), -40, u"Garden /- Hardware Store"_s, u"Garden / - Tools"_s},
            {B, TParsedAccount::Saving, date(2024, 3, 2), -12.5, u"Smith & Sons"_s, u"Caf\u00E9 cr\u00E8me"_s},
            {C, TParsedAccount::CreditCard, date(2024, 3, 3), -88.99, u"Grocery Store"_s, u"Card 1111"_s},
            {C, TParsedAccount::CreditCard, date(2024, 3, 9), 100, u"Payment Thank You"_s, QString()},
        };
    }

    static TParsedTransactionList readBack(const QStringList &lines, int *count = nullptr)
    {
        TParsedTransactionList handed;
        const int n = TOFXParser::ParseStrings(lines, u"out.ofx"_s, {}, keepIn(handed));
        if (count)
            *count = n;
        return handed;
    }

    static TImportItemCallback keepIn(TParsedTransactionList &list)
    {
        return [&list](std::unique_ptr<TParsedTransaction> T) { list.push_back(std::move(T)); };
    }

    static void compare(const TParsedTransactionList &got, const std::vector<Expected> &expected,
                        const QStringList &fitids)
    {
        ASSERT_EQ(got.size(), expected.size());
        ASSERT_EQ(qsizetype(got.size()), fitids.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("record " + std::to_string(i + 1));
            const TParsedTransaction *T = got[i].get();
            const Expected &e = expected[i];
            EXPECT_EQ(T->AccountID(), e.accountId);
            EXPECT_EQ(T->AccountType(), e.accountType);
            EXPECT_EQ(T->Date(), e.date);
            EXPECT_DOUBLE_EQ(T->Amount(), e.amount);
            EXPECT_EQ(T->Payee(), e.payee);
            EXPECT_EQ(T->Memo(), e.memo);
            EXPECT_EQ(T->Reference(), fitids[qsizetype(i)]);
            EXPECT_EQ(T->Row(), int(i) + 1);
        }
    }
};

TEST_F(OFXReaderRoundTrip, EveryTargetReadsBackWhatWasWritten)
{
    writeAccounts();
    TOFXParser::SetEncoding(u"UTF8"_s);
    for (int target = 0; target < 11; ++target) {
        SCOPED_TRACE("target " + std::to_string(target));
        selectTarget(target);
        const QStringList lines = document();
        const QStringList fitids = writtenFitids(lines);
        const qsizetype accountsBefore = AccountRegistry().count();
        int count = 0;
        const TParsedTransactionList got = readBack(lines, &count);
        EXPECT_EQ(count, 9);
        compare(got, expectedFor(target), fitids);
        // Given IDs come back unchanged, "&" included.
        ASSERT_GE(fitids.size(), 3);
        EXPECT_EQ(fitids[0], u"A-001"_s);
        EXPECT_EQ(fitids[2], u"A&3"_s);
        // Three accounts, read with the values written for them.
        ASSERT_EQ(AccountRegistry().count(), accountsBefore + 3);
        const struct
        {
            QString id;
            double balance;
            QString currency;
        } accounts[] = {{u"12345678"_s, 1500.25, u"USD"_s},
                        {u"87654321"_s, -12.5, u"USD"_s},
                        {u"4111111111111111"_s, -230, u"USD"_s}};
        for (int i = 0; i < 3; ++i) {
            const TParsedAccount *read = AccountRegistry().at(accountsBefore + i);
            EXPECT_EQ(read->AccountID(), accounts[i].id);
            EXPECT_DOUBLE_EQ(read->Balance(), accounts[i].balance);
            EXPECT_EQ(read->Currency(), accounts[i].currency);
            EXPECT_EQ(read->FileName(), u"out.ofx"_s);
            if (i < 2) { // bank accounts only
                EXPECT_EQ(read->BankID(), u"122000661"_s);
            }
        }
        EXPECT_EQ(got[0]->CheckNum(), target == 8 ? u"202403011"_s : u"1001"_s);
        // The read accounts go before the next target is read; the transactions they list go with this round.
        while (AccountRegistry().count() > accountsBefore)
            TParsedAccount::Destroy(AccountRegistry().at(AccountRegistry().count() - 1));
    }
}

TEST_F(OFXReaderRoundTrip, ClosedTagsAndSavedFilesReadTheSame)
{
    writeAccounts();
    selectTarget(0);
    TOFXParser::SetEncoding(u"UTF8"_s);
    TOFXParser::SetCloseAllTags(true); // the XML-like form: every leaf closed
    const QStringList lines = document();
    const std::vector<Expected> expected = expectedFor(0);
    const QStringList fitids = writtenFitids(lines);

    {
        SCOPED_TRACE("closed leaves");
        compare(readBack(lines), expected, fitids);
    }
    {
        SCOPED_TRACE("saved as UTF-8 with byte-order mark");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.ofx"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testsupport::encodeOfxLines(lines, u"UTF8"_s));
        f.close();
        TParsedTransactionList handed;
        EXPECT_EQ(TOFXParser::ParseFile(path, {}, keepIn(handed)).count, 9);
        compare(handed, expected, fitids);
    }
}

TEST_F(OFXReaderRoundTrip, WesternEncodingReadsBackFromCodePage1252)
{
    writeAccounts();
    selectTarget(0);
    TOFXParser::SetEncoding(u"Western"_s);
    const QStringList lines = document();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.ofx"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testsupport::encodeOfxLines(lines, u"Western"_s));
    f.close();
    TParsedTransactionList handed;
    EXPECT_EQ(TOFXParser::ParseFile(path, {}, keepIn(handed)).count, 9);
    ASSERT_EQ(handed.size(), 9u);
    // The writer's ASCII form of "Caf\u00E9 cr\u00E8me".
    EXPECT_EQ(handed[6]->Memo(), u"Caf? cr?me"_s);
    EXPECT_EQ(handed[6]->Payee(), u"Smith & Sons"_s);
}

} // namespace
