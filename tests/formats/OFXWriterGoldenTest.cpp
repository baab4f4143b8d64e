#include <QFile>

#include "OFXWriterFixture.h"
#include "OfxCheck.h"

namespace {

class OFXWriterGolden : public OFXWriterFixture
{
protected:
    // Checking A with a check and a deposit, savings B with a payee holding "&", card C with a purchase and a
    // payment; references given where a bank gives them, generated where not.
    QStringList writeThreeAccounts()
    {
        TParsedAccount *a = account(u"1234-5678"_s, u"CHECKING"_s, u"usd"_s);
        TParsedAccount *b = account(u"87654321"_s, u"SAVINGS"_s, u"USD"_s);
        TParsedAccount *c = account(u"4111-1111-1111-1111"_s, u"CREDITCARD"_s);
        a->SetBalance(1500.25);
        b->SetBalance(-12.5);
        c->SetBalance(-230);
        add(a, {day(2024, 3, 1), -45.1, u"City Water"_s, u"Bill 0324"_s, u"A-001"_s, u"1001"_s, {}});
        add(a, {day(2024, 3, 4), 2500, u"ACME Payroll"_s, u"Salary March"_s, u"A-002"_s, {}, u"PR77"_s});
        add(b, {day(2024, 3, 2), -12.5, u"Smith & Sons"_s, u"Caf\u00E9 cr\u00E8me"_s, {}, {}, {}});
        add(c, {day(2024, 3, 3), -88.99, u"Grocery Store"_s, u"Card 1111"_s, u"C-1"_s, u"55"_s, {}});
        add(c, {day(2024, 3, 9), 100, u"Payment Thank You"_s, {}, {}, {}, {}});
        TOFXParser::SetEncoding(u"UTF8"_s);
        return document();
    }
};

TEST_F(OFXWriterGolden, RegularOfxUtf8ThreeAccounts)
{
    selectTarget(0);
    // Generated IDs count on from the process's counter, which runs on from test to test: the file's 1 and 2 are
    // the next two numbers.
    const int before = RowCounter();
    const QStringList lines = writeThreeAccounts();
    QFile f(testsupport::dataPath(u"ofx/regular_utf8_three_accounts.ofx"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList expected = QString::fromUtf8(f.readAll()).split(u'\n');
    const QString generated = u"<FITID>R20240315103045123"_s;
    for (QString &line : expected)
        if (line.startsWith(generated))
            line = generated + QString::number(before + line.sliced(generated.size()).toInt());
    // The file ends with LF after "</OFX>", as the saved document does.
    EXPECT_EQ(lines, expected.mid(0, expected.size() - 1));

    const QByteArray bytes = testsupport::encodeOfxLines(lines, u"UTF8"_s);
    EXPECT_TRUE(testsupport::runOnsgmls(bytes).errors.isEmpty());
    const testsupport::OfxdumpRun dump = testsupport::runOfxdump(bytes);
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.accountIds, QStringList({u"12345678"_s, u"87654321"_s, u"4111111111111111"_s}));
    ASSERT_EQ(dump.transactions.size(), 5);
    EXPECT_EQ(dump.transactions.at(2).name, u"Smith & Sons"_s);
    EXPECT_EQ(dump.transactions.at(2).memo, u"Caf\u00E9 cr\u00E8me"_s);
}

} // namespace
