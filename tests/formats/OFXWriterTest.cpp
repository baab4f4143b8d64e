/*
 * Tests of the OFX writer. Most go through the fixture's document(), which writes with
 * TOFXParser's class-wide options; some go through TOFXWriter objects built from copies of
 * TOFXWriterOptions. SetUp fixes the clock and calls initOptions, so each test starts from the
 * default options. The counter that RowCounter reads is shared by the whole process and keeps
 * counting from test to test, so tests check generated IDs against a value they read first. A
 * target index only means something once FillOFXVersions has filled the target list, which is why
 * selectTarget fills it before calling SetOFXVersion.
 */
#include "OFXWriterFixture.h"
#include "model/utils_cmd.h"
#include "runtime/RtlNumbers.h"

namespace {

using OFXWriter = OFXWriterFixture;

// The expected display text of the ninth target, at index 8 in the list FillOFXVersions gives. The
// escapes keep this source file ASCII.
const QString Dominio = u"Dom\u00EDnio Cont\u00E1bil"_s;

// Positions in the list that FillOFXVersions fills, in the same order as the list checked in
// FillOFXVersionsClearsTheListAndNumbersTheTargets. If that order changes, every case keyed by
// these values tests the wrong target.
enum TargetIndex {
    Regular = 0,
    QBOnline,
    YNAB,
    IBank,
    Ariett,
    MSMoney99,
    GoDaddy,
    PeachTree,
    DominioIndex,
    Xero,
    SimplyAccounting
};

// Builds only the header and sign-on lines, using the class-wide options. The argument is not
// written into the output (see HeaderAndSignOn), so its value does not matter here.
QStringList headerLines()
{
    QStringList lines;
    TOFXParser::AddOFXHeader(lines, u"3000"_s);
    return lines;
}

// ---- Options and lists ----

TEST_F(OFXWriter, DefaultsGiveTheReferenceForm)
{
    // An empty number and an empty type word send every field to its default. ACCTID takes the
    // default account ID, and the type word maps to code 0, so ACCTTYPE comes from the default
    // type.
    TParsedAccount *a = account({}, {});
    add(a, {day(2024, 3, 1), -5, u"Shop"_s, {}, u"X1"_s, {}, {}});
    const QStringList lines = document();
    EXPECT_TRUE(lines.contains(u"ENCODING:USASCII"_s));
    EXPECT_TRUE(lines.contains(u"CHARSET:1252"_s));
    EXPECT_TRUE(lines.contains(u"<MESSAGE>OK"_s));
    EXPECT_TRUE(lines.contains(u"<LANGUAGE>ENG"_s));
    EXPECT_TRUE(lines.contains(u"<BANKID>122000661"_s));
    EXPECT_TRUE(lines.contains(u"<ACCTID>10000001"_s));
    EXPECT_TRUE(lines.contains(u"<ACCTTYPE>CHECKING"_s)); // type code 0 through the default type
    EXPECT_TRUE(lines.contains(u"<CURDEF>USD"_s));
    // day() puts the date at 13:00. The zone bracket is the -5 hours that SetUp gives the clock,
    // and the milliseconds are written as .000.
    EXPECT_TRUE(lines.contains(u"<DTPOSTED>20240301130000.000[-5]"_s));
    EXPECT_TRUE(lines.contains(u"<BANKMSGSRSV1>"_s));
}

TEST_F(OFXWriter, SettersTrimAndRestoreDefaults)
{
    // A blank or null value puts the built-in default back instead of storing an empty text. A
    // value with text is trimmed. The currency keeps the case it was given ("eur");
    // CurrencyBranchAndBankOptions shows the upper-casing happens when the file is written.
    TOFXParser::SetDefaultBankID(u"  "_s);
    TOFXParser::SetDefaultAccountID(QString());
    EXPECT_EQ(TOFXParser::GetDefaultBankID(), u"122000661"_s);
    EXPECT_EQ(TOFXParser::GetDefaultAccountID(), u"10000001"_s);
    TOFXParser::SetDefaultBankID(u" 011000015 "_s);
    EXPECT_EQ(TOFXParser::GetDefaultBankID(), u"011000015"_s);
    TOFXParser::SetDefaultCurrency(u"eur"_s);
    EXPECT_EQ(TOFXParser::GetDefaultCurrency(), u"eur"_s);
    TOFXParser::SetDefaultAccountType(u"SAVINGS"_s);
    EXPECT_EQ(TOFXParser::GetDefaultAccountType(), u"SAVINGS"_s);

    // initOptions puts every option back to its default, currency and account type included. SetUp
    // relies on this, so no option set by one test is seen by the next.
    TOFXParser::initOptions();
    EXPECT_EQ(TOFXParser::GetDefaultBankID(), u"122000661"_s);
    EXPECT_EQ(TOFXParser::GetDefaultCurrency(), u"USD"_s);
    EXPECT_EQ(TOFXParser::GetDefaultAccountType(), u"CHECKING"_s);
}

TEST_F(OFXWriter, CurrencyBranchAndBankOptions)
{
    // One account carries its own currency and bank ID, the other carries neither. Each option
    // below can then be seen winning or losing against the account's own value.
    TParsedAccount *own = account(u"1"_s, u"CHECKING"_s, u"cad"_s);
    own->SetBankID(u"999"_s);
    TParsedAccount *none = account(u"2"_s, u"CHECKING"_s);
    add(own, {day(2024, 3, 1), -1, u"A"_s, {}, u"1"_s, {}, {}});
    add(none, {day(2024, 3, 1), -1, u"B"_s, {}, u"2"_s, {}, {}});

    // The default currency fills in only where the account has none, and it is written
    // upper-cased: "eur" becomes EUR. Without KeepAsInSource the account's own bank ID 999 is
    // ignored. A branch ID of blanks writes no BRANCHID line.
    TOFXParser::SetDefaultCurrency(u"eur"_s);
    TOFXParser::SetBranchID(u"  "_s);
    QStringList lines = document();
    EXPECT_EQ(lines.filter(u"<CURDEF>"_s), QStringList({u"<CURDEF>CAD"_s, u"<CURDEF>EUR"_s}));
    EXPECT_EQ(lines.filter(u"<BANKID>"_s), QStringList({u"<BANKID>122000661"_s, u"<BANKID>122000661"_s}));
    EXPECT_TRUE(lines.filter(u"<BRANCHID>"_s).isEmpty());

    // KeepAsInSource lets the account's bank ID win. A forced currency overrides even the account
    // that has CAD. The branch ID is trimmed and written in both statements.
    TOFXParser::SetKeepAsInSource(true);
    TOFXParser::SetBranchID(u" 0042 "_s);
    TOFXParser::SetForceCurrency(true, u"gbp"_s);
    lines = document();
    EXPECT_EQ(lines.filter(u"<CURDEF>"_s), QStringList({u"<CURDEF>GBP"_s, u"<CURDEF>GBP"_s}));
    EXPECT_EQ(lines.filter(u"<BANKID>"_s), QStringList({u"<BANKID>999"_s, u"<BANKID>122000661"_s}));
    EXPECT_EQ(lines.filter(u"<BRANCHID>"_s), QStringList({u"<BRANCHID>0042"_s, u"<BRANCHID>0042"_s}));

    // Force off with no currency empties the default: the account without one gets no CURDEF.
    TOFXParser::SetForceCurrency(false, QString());
    lines = document();
    // The account that has its own currency still writes it, because force is off.
    EXPECT_EQ(lines.filter(u"<CURDEF>"_s), QStringList({u"<CURDEF>CAD"_s}));
}

TEST_F(OFXWriter, FillOFXVersionsClearsTheListAndNumbersTheTargets)
{
    // The list starts with items in it, to show that Fill replaces the contents rather than
    // appending.
    QStringList list = {u"old"_s, u"items"_s};
    TOFXParser::FillOFXVersions(list);
    EXPECT_EQ(list, QStringList({u"Regular OFX"_s, u"QB Online"_s, u"YNAB"_s, u"iBank"_s, u"Ariett"_s, u"MS Money 99"_s,
                                 u"GoDaddy Outright"_s, u"PeachTree"_s, Dominio, u"Xero"_s, u"Simply Accounting"_s}));
    QStringList quicken;
    // The second target list has six entries. Its entry at index 4 is the one
    // QuickenYnabTargetAlsoAllows255CharacterNames selects.
    TOFXParser::FillQFXVersions(quicken);
    EXPECT_EQ(quicken.size(), 6);
    EXPECT_EQ(quicken.at(4), u"YNAB"_s);
    QStringList encodings;
    TOFXParser::FillOFXEncoding(encodings);
    EXPECT_EQ(encodings, QStringList({u"Western"_s, u"UTF8"_s, u"Polish"_s, u"Hebrew"_s, u"Japanese"_s}));
}

// FillCurrencies clears the list as well: the single "x" is gone and the count is exactly 176. USD
// and BRL appear twice and CHF once.
TEST_F(OFXWriter, FillCurrenciesHolds176CodesWithTheCommonOnesTwice)
{
    QStringList list = {u"x"_s};
    TOFXParser::FillCurrencies(list);
    EXPECT_EQ(list.size(), 176);
    EXPECT_EQ(list.first(), u"USD"_s);
    EXPECT_EQ(list.last(), u"ETH"_s);
    EXPECT_EQ(list.count(u"USD"_s), 2);
    EXPECT_EQ(list.count(u"BRL"_s), 2);
    EXPECT_EQ(list.count(u"CHF"_s), 1);
}

// OFXAccountType turns free text into a type word. A card name gives CREDITCARD, cash and empty
// text give CHECKING, and text containing a type word gives that word.
TEST_F(OFXWriter, AccountTypeWordsAndInvestmentActions)
{
    const struct
    {
        QString raw;
        QString expected;
    } types[] = {
        {u"My Visa"_s, u"CREDITCARD"_s},
        {u"Cash"_s, u"CHECKING"_s},
        {QString(), u"CHECKING"_s},
        {u"Savings"_s, u"SAVINGS"_s},
        {u"Line of CREDITLINE"_s, u"CREDITLINE"_s},
        {u"Investment"_s, u"INVESTMENT"_s},
    };
    for (const auto &c : types) {
        SCOPED_TRACE(c.raw.toStdString());
        EXPECT_EQ(TOFXParser::OFXAccountType(c.raw), c.expected);
    }
    // Surrounding blanks and letter case do not matter, and words after the action word are
    // ignored: "  buy shares " gives BUY.
    EXPECT_EQ(TOFXParser::GetInvestmentAction(u"  buy shares "_s), u"BUY"_s);
    EXPECT_EQ(TOFXParser::GetInvestmentAction(u"Sell"_s), u"SELL"_s);
    EXPECT_EQ(TOFXParser::GetInvestmentAction(u" reinvest "_s), u"REINVEST"_s);
}

// ---- Date texts and target quirks ----

// Before the target list is filled only "Regular OFX" matches: index 7 is not yet PeachTree.
TEST_F(OFXWriter, TargetIndexCountsOnlyOnceTheListIsFilled)
{
    // This index is stored, but the date text stays in the regular form because the target list is
    // still empty.
    TOFXParser::SetOFXVersion(PeachTree);
    EXPECT_EQ(TOFXParser::OFXDateToStr(day(2024, 3, 1)), u"20240301130000.000[-5]"_s);
    selectTarget(PeachTree);
    EXPECT_EQ(TOFXParser::OFXDateToStr(day(2024, 3, 1)), u"20240301"_s);
    TOFXParser::SetOFXVersion(-1); // a combo box without selection
    EXPECT_EQ(TOFXParser::OFXDateToStr(day(2024, 3, 1)), u"20240301130000.000[-5]"_s);
}

TEST_F(OFXWriter, DateTextsByTargetZoneAndPattern)
{
    // 25 seconds past 13:00, so the seconds field shows in each form that carries it.
    const TDate date = day(2024, 3, 1) + 25.0 / 86400.0; // 13:00:25
    const struct
    {
        const char *name;
        int target;
        TDate date;
        int offsetSeconds;
        QString pattern;
        QString expected;
    } cases[] = {
        {"regular", Regular, date, -5 * 3600, {}, u"20240301130025.000[-5]"_s},
        {"UTC", Regular, date, 0, {}, u"20240301130025.000[0]"_s},
        {"+5:30 truncates", Regular, date, 5 * 3600 + 1800, {}, u"20240301130025.000[5]"_s},
        {"-3:30 truncates toward zero", Regular, date, -(3 * 3600 + 1800), {}, u"20240301130025.000[-3]"_s},
        {"+14 capped at 12", Regular, date, 14 * 3600, {}, u"20240301130025.000[12]"_s},
        {"-12 not capped", Regular, date, -12 * 3600, {}, u"20240301130025.000[-12]"_s},
        {"zero date is now", Regular, 0, -5 * 3600, {}, u"20240315103045.000[-5]"_s},
        {"YNAB like regular", YNAB, date, -5 * 3600, {}, u"20240301130025.000[-5]"_s},
        {"Xero like regular", Xero, date, -5 * 3600, {}, u"20240301130025.000[-5]"_s},
        {"PeachTree", PeachTree, date, -5 * 3600, {}, u"20240301"_s},
        {"PeachTree zero date kept", PeachTree, 0, -5 * 3600, {}, u"18991230"_s},
        {"MS Money 99", MSMoney99, date, -5 * 3600, {}, u"20240301130025"_s},
        {"MS Money 99 zero date kept", MSMoney99, 0, -5 * 3600, {}, u"18991230000000"_s},
        {"Dominio", DominioIndex, date, -5 * 3600, {}, u"20240301130025[-5]"_s},
        {"Dominio zero date is now", DominioIndex, 0, -5 * 3600, {}, u"20240315103045[-5]"_s},
        {"short pattern", Regular, date, -5 * 3600, u"YYYYMMDD"_s, u"20240301[-5]"_s},
        {"short pattern PeachTree", PeachTree, date, -5 * 3600, u"YYYYMMDD"_s, u"20240301"_s},
        {"short pattern MS Money", MSMoney99, date, -5 * 3600, u"YYYYMMDD"_s, u"20240301130025"_s},
        {"pattern with millis", Regular, date, 3600, u"yyyy-mm-dd hh:nn:ss.zzz"_s, u"2024-03-01 13:00:25.000[1]"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The zone offset is part of the fixed clock, so each case sets the clock again before it
        // selects its target.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 45, 123)), c.offsetSeconds);
        selectTarget(c.target);
        EXPECT_EQ(TOFXParser::OFXDateToStr(c.date, c.pattern), c.expected);
    }
    // The clock still has the last case's offset of +3600 seconds, so the short form ends in [1].
    selectTarget(Regular);
    EXPECT_EQ(TOFXParser::OFXDateToStrShort(date), u"20240301[1]"_s);
}

// The writer's own formatting of its fixed patterns gives what the run-time formatter gives.
TEST_F(OFXWriter, FixedPatternsMatchTheRuntimeFormatter)
{
    // The second text in each pair gives the same output as the first but is a different pattern
    // text. The writer's own fixed-pattern formatting is therefore compared with the run-time
    // formatter's handling of the same layout.
    const QString pairs[][2] = {
        {u"yyyymmddhhnnss\".000\""_s, u"yyyymmddhhnnss'.000'"_s},
        {u"YYYYMMDD"_s, u"YYYY''MMDD"_s},
        {u"YYYYMMDDHHNNSS"_s, u"YYYY''MMDDHHNNSS"_s},
        {u"YYYYMMDDHHNNSSZZZ"_s, u"YYYY''MMDDHHNNSSZZZ"_s},
    };
    // The dates include a time just before midnight, where rounding could move the day, a small
    // positive and a negative serial, a fraction with many digits, the first and last supported
    // years, and a millionth of a day.
    const TDate dates[] = {day(2024, 3, 1),
                           rtl::encodeDate(2024, 12, 31) + 0.99999999,
                           1.5,
                           -1.25,
                           45000.123456789,
                           rtl::encodeDate(9999, 12, 31) + 0.5,
                           rtl::encodeDate(1, 1, 1),
                           0.000001};
    for (const auto &pair : pairs) {
        for (const TDate d : dates) {
            SCOPED_TRACE((pair[0] + u' ' + QString::number(d, 'f', 9)).toStdString());
            EXPECT_EQ(TOFXParser::OFXDateToStr(d, pair[0]), TOFXParser::OFXDateToStr(d, pair[1]));
        }
    }
}

// What each target changes in a check of 40 characters of payee, with the memo beginning with the payee.
TEST_F(OFXWriter, TargetQuirks)
{
    // A name of 40 characters is over the usual 32-character NAME limit, so the cases show which
    // target cuts it. The memo begins with the payee, which is what makes one target leave NAME
    // out.
    const QString payee = u"Northwest Regional Water Utility Company"_s; // 40 characters
    const struct
    {
        int target;
        QString dtposted;
        QString trntype;
        QString name; // null: no NAME line
        QString checknum;
        bool message;
        QString language;
    } cases[] = {
        {Regular, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {QBOnline, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {YNAB, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee, u"1234"_s, true, u"ENG"_s},
        {IBank, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {Ariett, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {MSMoney99, u"20240301130000"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {GoDaddy, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {PeachTree, u"20240301"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {DominioIndex, u"20240301130000[-5]"_s, u"CHECK"_s, QString(), u"202403011"_s, false, u"POR"_s},
        {Xero, u"20240301130000.000[-5]"_s, u"DEBIT"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
        {SimplyAccounting, u"20240301130000.000[-5]"_s, u"CHECK"_s, payee.left(32), u"1234"_s, true, u"ENG"_s},
    };
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s, u"USD"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        // The list is cleared in each case, so the row set by add is 1 and record 0 is the only
        // transaction.
        list.clear();
        add(a, {day(2024, 3, 1), -20, payee, payee + u" 0301"_s, u"F1"_s, u"1234"_s, {}});
        selectTarget(c.target);
        const QStringList lines = document();
        const QStringList record = records(lines).value(0);
        EXPECT_EQ(leaf(record, u"<DTPOSTED>"_s), c.dtposted);
        EXPECT_EQ(leaf(record, u"<TRNTYPE>"_s), c.trntype);
        EXPECT_EQ(leaf(record, u"<NAME>"_s), c.name);
        EXPECT_EQ(leaf(record, u"<CHECKNUM>"_s), c.checknum);
        // A document with MESSAGE lines has two of them: one in the sign-on STATUS and one in the
        // statement's STATUS.
        EXPECT_EQ(lines.count(u"<MESSAGE>OK"_s), c.message ? 2 : 0);
        EXPECT_EQ(leaf(lines, u"<LANGUAGE>"_s), c.language);
    }
}

TEST_F(OFXWriter, QuickenYnabTargetAlsoAllows255CharacterNames)
{
    // The second target list must be filled before its index means anything, just as with the
    // first list.
    QStringList quicken;
    TOFXParser::FillQFXVersions(quicken);
    TOFXParser::SetQFXVersion(4);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -20, QString(40, u'n'), {}, u"F1"_s, {}, {}});
    // The whole 40-character name is written, as with the target at index 2 of the first list.
    EXPECT_EQ(leaf(records(document()).value(0), u"<NAME>"_s), QString(40, u'n'));
}

// ---- Document frame ----

TEST_F(OFXWriter, HeaderLinesByEncoding)
{
    // Only the exact texts "UTF8" and "Unicode" give a UTF-8 header; lower-case "utf8" falls back
    // to the western header. The Hebrew and Japanese encodings change only the character set line,
    // and the Polish one keeps 1252.
    const struct
    {
        QString encoding;
        QString encodingLine;
        QString charsetLine;
    } cases[] = {
        {u"Western (ANSI)"_s, u"ENCODING:USASCII"_s, u"CHARSET:1252"_s},
        {u"Western"_s, u"ENCODING:USASCII"_s, u"CHARSET:1252"_s},
        {u"Polish"_s, u"ENCODING:USASCII"_s, u"CHARSET:1252"_s},
        {u"utf8"_s, u"ENCODING:USASCII"_s, u"CHARSET:1252"_s}, // compared exactly
        {u"UTF8"_s, u"ENCODING:UTF-8"_s, u"CHARSET:CSUNICODE"_s},
        {u"Unicode"_s, u"ENCODING:UTF-8"_s, u"CHARSET:CSUNICODE"_s},
        {u"Hebrew"_s, u"ENCODING:USASCII"_s, u"CHARSET:1255"_s},
        {u"Japanese"_s, u"ENCODING:USASCII"_s, u"CHARSET:932"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding.toStdString());
        TOFXParser::SetEncoding(c.encoding);
        const QStringList lines = headerLines();
        // With at least ten lines present, the entries at indices 4 and 5 are the ENCODING and
        // CHARSET header lines.
        ASSERT_GE(lines.size(), 10);
        EXPECT_EQ(lines.at(4), c.encodingLine);
        EXPECT_EQ(lines.at(5), c.charsetLine);
    }
}

TEST_F(OFXWriter, HeaderAndSignOn)
{
    // The empty entry is the blank line between the colon-form header and the SGML body. DTSERVER
    // is the fixed clock time without its milliseconds.
    const QStringList expected = {
        u"OFXHEADER:100"_s,
        u"DATA:OFXSGML"_s,
        u"VERSION:102"_s,
        u"SECURITY:NONE"_s,
        u"ENCODING:USASCII"_s,
        u"CHARSET:1252"_s,
        u"COMPRESSION:NONE"_s,
        u"OLDFILEUID:NONE"_s,
        u"NEWFILEUID:NONE"_s,
        QString(),
        u"<OFX>"_s,
        u"<SIGNONMSGSRSV1>"_s,
        u"<SONRS>"_s,
        u"<STATUS>"_s,
        u"<CODE>0"_s,
        u"<SEVERITY>INFO"_s,
        u"<MESSAGE>OK"_s,
        u"</STATUS>"_s,
        u"<DTSERVER>20240315103045.000[-5]"_s,
        u"<LANGUAGE>ENG"_s,
        u"</SONRS>"_s,
        u"</SIGNONMSGSRSV1>"_s,
    };
    QStringList lines;
    TOFXParser::AddOFXHeader(lines, u"INTU-BID-4242"_s);
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(lines.join(u'\n').contains(u"4242"_s)); // the INTU.BID is not written
}

TEST_F(OFXWriter, AddOFXTagDropsEmptyValuesAndTrims)
{
    // A value of blanks writes no line at all. The other values are trimmed of blanks and tabs.
    // The last argument closes that one tag, and SetCloseAllTags closes every tag written after
    // it.
    QStringList lines;
    TOFXParser::AddOFXTag(lines, u"<NAME>"_s, u"   "_s, false);
    EXPECT_TRUE(lines.isEmpty());
    TOFXParser::AddOFXTag(lines, u"<NAME>"_s, u"  Shop \t"_s, false);
    TOFXParser::AddOFXTag(lines, u"<TRNUID>"_s, u"7"_s, true);
    TOFXParser::SetCloseAllTags(true);
    TOFXParser::AddOFXTag(lines, u"<MEMO>"_s, u"m"_s, false);
    EXPECT_EQ(lines, QStringList({u"<NAME>Shop"_s, u"<TRNUID>7</TRNUID>"_s, u"<MEMO>m</MEMO>"_s}));
}

TEST_F(OFXWriter, CreditCardStatementHasOnlyAcctidAndALedgerBalance)
{
    // A card statement names its account by ACCTID alone, with no BANKID or ACCTTYPE, and the
    // dashes are removed: 4111-1111 becomes 41111111. Its message set replaces the bank one, so no
    // BANKMSGSRSV1 appears.
    TParsedAccount *c = account(u"4111-1111"_s, u"CREDITCARD"_s, u"USD"_s);
    c->SetBalance(-230);
    add(c, {day(2024, 3, 3), -10, u"Shop"_s, {}, u"C1"_s, {}, {}});
    const QStringList lines = document();
    // The slice runs from the card message set up to the transaction list. The card statement uses
    // BANKTRANLIST, so this index is found inside it.
    const qsizetype from = lines.indexOf(u"<CREDITCARDMSGSRSV1>"_s);
    const qsizetype list = lines.indexOf(u"<BANKTRANLIST>"_s);
    ASSERT_GE(from, 0);
    EXPECT_EQ(lines.mid(from, list - from),
              QStringList({u"<CREDITCARDMSGSRSV1>"_s, u"<CCSTMTTRNRS>"_s, u"<TRNUID>0"_s, u"<STATUS>"_s, u"<CODE>0"_s,
                           u"<SEVERITY>INFO"_s, u"<MESSAGE>OK"_s, u"</STATUS>"_s, u"<CCSTMTRS>"_s, u"<CURDEF>USD"_s,
                           u"<CCACCTFROM>"_s, u"<ACCTID>41111111"_s, u"</CCACCTFROM>"_s}));
    EXPECT_TRUE(lines.contains(u"<BALAMT>-230.00"_s));
    EXPECT_FALSE(lines.contains(u"<BANKMSGSRSV1>"_s));
}

TEST_F(OFXWriter, InvestmentStatementFrame)
{
    // An investment statement with no transactions written. DTASOF, DTSTART and DTEND all come
    // from the account's only date, 2 March. The ID loses its dash, and BROKERID is written as
    // "1".
    TParsedAccount *i = account(u"INV-9"_s, u"INVESTMENT"_s, u"USD"_s);
    add(i, {day(2024, 3, 2), -10, u"Fund"_s, {}, u"I1"_s, {}, {}});
    QStringList lines;
    {
        // The frame routines do not set the decimal separator themselves; only document() holds a
        // dot scope. Direct calls like these need their own scope.
        const DecimalSeparatorScope dot(u'.');
        TOFXParser::AddAccountTypeHeader(lines, *i);
        TOFXParser::AddAccountHeader(lines, *i);
        TOFXParser::AddAccountFooter(lines, *i);
        TOFXParser::AddAccountTypeFooter(lines, *i);
    }
    EXPECT_EQ(lines, QStringList({u"<INVSTMTMSGSRSV1>"_s,
                                  u"<INVSTMTTRNRS>"_s,
                                  u"<TRNUID>0"_s,
                                  u"<STATUS>"_s,
                                  u"<CODE>0"_s,
                                  u"<SEVERITY>INFO"_s,
                                  u"<MESSAGE>OK"_s,
                                  u"</STATUS>"_s,
                                  u"<INVSTMTRS>"_s,
                                  u"<DTASOF>20240302130000.000[-5]"_s,
                                  u"<CURDEF>USD"_s,
                                  u"<INVACCTFROM>"_s,
                                  u"<BROKERID>1"_s,
                                  u"<ACCTID>INV9"_s,
                                  u"</INVACCTFROM>"_s,
                                  u"<INVTRANLIST>"_s,
                                  u"<DTSTART>20240302130000.000[-5]"_s,
                                  u"<DTEND>20240302130000.000[-5]"_s,
                                  u"</INVTRANLIST>"_s,
                                  u"</INVSTMTRS>"_s,
                                  u"</INVSTMTTRNRS>"_s,
                                  u"</INVSTMTMSGSRSV1>"_s}));
}

// The message set follows the target type, the statement the account's own type code.
TEST_F(OFXWriter, MessageSetFollowsFinalTypeStatementFollowsType)
{
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    a->SetTargetAccountRawType(u"CREDITCARD"_s); // FinalAccountType 2, AccountType still 1
    QStringList lines;
    // The message set comes from the target type word given to the account. The statement
    // aggregate and ACCTTYPE come from the account's own type code, which is still checking.
    TOFXParser::AddAccountTypeHeader(lines, *a);
    TOFXParser::AddAccountHeader(lines, *a);
    EXPECT_EQ(lines.at(0), u"<CREDITCARDMSGSRSV1>"_s);
    EXPECT_EQ(lines.at(1), u"<STMTTRNRS>"_s);
    EXPECT_TRUE(lines.contains(u"<ACCTTYPE>CHECKING"_s));
}

TEST_F(OFXWriter, AccountTypeTexts)
{
    // Checking, saving and credit line codes have their own words. The cash and unknown codes fall
    // back to the default account type, written as given, so a default such as MONEYMRKT reaches
    // the file unchanged.
    const struct
    {
        quint8 code;
        QString defaultType;
        QString expected;
    } cases[] = {
        {TParsedAccount::Checking, u"CHECKING"_s, u"CHECKING"_s},
        {TParsedAccount::Saving, u"CHECKING"_s, u"SAVINGS"_s},
        {TParsedAccount::CreditLine, u"CHECKING"_s, u"CREDITLINE"_s},
        {TParsedAccount::Cash, u"CHECKING"_s, u"CHECKING"_s},
        {TParsedAccount::Unknown, u"CHECKING"_s, u"CHECKING"_s},
        {TParsedAccount::Unknown, u"SAVINGS"_s, u"SAVINGS"_s},
        {TParsedAccount::Unknown, u"MONEYMRKT"_s, u"MONEYMRKT"_s}, // a default type that codes to 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        TOFXParser::SetDefaultAccountType(c.defaultType);
        // An empty type word leaves the code to SetAccountType alone.
        TParsedAccount *a = account(u"1"_s, {});
        a->SetAccountType(c.code);
        QStringList lines;
        TOFXParser::AddAccountHeader(lines, *a);
        EXPECT_EQ(leaf(lines, u"<ACCTTYPE>"_s), c.expected);
    }
}

TEST_F(OFXWriter, AcctidSources)
{
    // The target account ID wins whenever it is not blank once trimmed and freed of dashes;
    // otherwise the account's own number is used, then the default ID. Dashes are removed but
    // inner blanks stay. A default of dashes alone falls back to the built-in 10000001. An
    // ampersand is written as &amp;.
    const struct
    {
        const char *name;
        QString target;
        QString own;
        QString defaultId;
        QString expected;
    } cases[] = {
        {"dashes removed", {}, u"12-34-56"_s, {}, u"123456"_s},
        {"target wins", u" 999-1 "_s, u"12"_s, {}, u"9991"_s},
        {"blank target falls back", u"   "_s, u"12"_s, {}, u"12"_s},
        {"inner blanks stay", {}, u"12 34"_s, {}, u"12 34"_s},
        {"no number: the default", {}, {}, u"77"_s, u"77"_s},
        // Required element: a number of dashes only is no number.
        {"target of dashes only", u"--"_s, u"12"_s, {}, u"12"_s},
        {"own of dashes and blanks", {}, u" - - "_s, u"77"_s, u"77"_s},
        {"default of dashes", {}, u"-"_s, u"---"_s, u"10000001"_s},
        {"ampersand escaped", {}, u"AB&1"_s, {}, u"AB&amp;1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The options are reset in each case, since some cases change the default ID and it would
        // otherwise carry into the next case.
        TOFXParser::initOptions();
        if (!c.defaultId.isEmpty())
            TOFXParser::SetDefaultAccountID(c.defaultId);
        TParsedAccount *a = account(c.own, u"CHECKING"_s);
        a->SetTargetAccountID(c.target);
        QStringList lines;
        TOFXParser::AddAccountHeader(lines, *a);
        EXPECT_EQ(leaf(lines, u"<ACCTID>"_s), c.expected);
    }
}

// A bare "&" makes readers cut the value: every ID leaf carries it as an entity.
TEST_F(OFXWriter, AmpersandsInIdsAreEscaped)
{
    // BANKID, BRANCHID, ACCTID, FITID, CHECKNUM and REFNUM are each escaped. The branch ID shows
    // that < and > become entities as well as &.
    TOFXParser::SetDefaultBankID(u"12&3"_s);
    TOFXParser::SetBranchID(u"B&<1>"_s);
    TParsedAccount *a = account(u"S&L"_s, u"CHECKING"_s, u"USD"_s);
    add(a, {day(2024, 3, 1), -1, u"P"_s, {}, u"F&1"_s, u"7&8"_s, u"R&2"_s});
    const QStringList lines = document();
    EXPECT_EQ(leaf(lines, u"<BANKID>"_s), u"12&amp;3"_s);
    EXPECT_EQ(leaf(lines, u"<BRANCHID>"_s), u"B&amp;&lt;1&gt;"_s);
    EXPECT_EQ(leaf(lines, u"<ACCTID>"_s), u"S&amp;L"_s);
    const QStringList record = records(lines).value(0);
    EXPECT_EQ(leaf(record, u"<FITID>"_s), u"F&amp;1"_s);
    EXPECT_EQ(leaf(record, u"<CHECKNUM>"_s), u"7&amp;8"_s);
    EXPECT_EQ(leaf(record, u"<REFNUM>"_s), u"R&amp;2"_s);
}

TEST_F(OFXWriter, LedgerBalance)
{
    // The account's balance is written with two decimals. A class-wide balance of zero leaves the
    // account's balance in place. Any other value replaces it, and DTASOF then takes the account's
    // last date.
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    a->SetBalance(99.5);
    add(a, {day(2024, 3, 1), -1, u"A"_s, {}, u"1"_s, {}, {}});
    EXPECT_TRUE(document().contains(u"<BALAMT>99.50"_s));
    TOFXParser::SetBalance(0); // zero counts as not given
    EXPECT_TRUE(document().contains(u"<BALAMT>99.50"_s));
    TOFXParser::SetBalance(-12.5);
    const QStringList lines = document();
    EXPECT_TRUE(lines.contains(u"<BALAMT>-12.50"_s));
    EXPECT_TRUE(lines.contains(u"<DTASOF>20240301130000.000[-5]"_s));
}

// DTSTART, DTEND and the balance date come from the account's first and last dates.
TEST_F(OFXWriter, StatementDatesFromTheAccount)
{
    // The transactions are added out of order, so the statement dates must come from the smallest
    // and largest dates (5 and 20 March), not from the first and last transactions in the list.
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 10), -1, u"A"_s, {}, u"1"_s, {}, {}});
    add(a, {day(2024, 3, 5), -1, u"B"_s, {}, u"2"_s, {}, {}});
    add(a, {day(2024, 3, 20), -1, u"C"_s, {}, u"3"_s, {}, {}});
    const QStringList lines = document();
    EXPECT_EQ(leaf(lines, u"<DTSTART>"_s), u"20240305130000.000[-5]"_s);
    EXPECT_EQ(leaf(lines, u"<DTEND>"_s), u"20240320130000.000[-5]"_s);
}

TEST_F(OFXWriter, NumbersNeedTheCallersDotScope)
{
    // German settings use a comma as the decimal separator. The written amount still uses a dot,
    // and the comma is back once the write is done.
    testsupport::useGermanFormatSettings();
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -1234.5, u"A"_s, {}, u"1"_s, {}, {}});
    const QStringList lines = document(); // holds a DecimalSeparatorScope(u'.')
    EXPECT_TRUE(lines.contains(u"<TRNAMT>-1234.50"_s));
    EXPECT_EQ(FormatSettings().DecimalSeparator, u','); // given back after the write
}

TEST_F(OFXWriter, AmountsOfEveryFormInOneDocument)
{
    // cents written directly and amounts only the run-time's formatter rounds, in turn
    const double amounts[] = {-1, 0.125, 12.5, -2.675, 1e13 + 0.25, -408.44, 999999999999.99, -0.005};
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    for (const double amount : amounts)
        add(a, {day(2024, 3, 1), amount, u"A"_s, {}, {}, {}, {}});
    const QList<QStringList> recs = records(document());
    ASSERT_EQ(recs.size(), qsizetype(std::size(amounts)));
    // The reference text comes from rtl::formatFloat, which reads the current decimal separator.
    // It needs a dot scope of its own, because document() has already given its scope back.
    const DecimalSeparatorScope dot(u'.');
    for (qsizetype i = 0; i < recs.size(); ++i)
        EXPECT_EQ(leaf(recs.value(i), u"<TRNAMT>"_s), rtl::formatFloat(u"0.00;-0.00"_s, amounts[i])) << amounts[i];
}

// ---- Transactions ----

TEST_F(OFXWriter, RecordElementOrderFollowsTheDtd)
{
    // The record's tags follow a fixed order whatever the data: type, date, amount, FITID,
    // CHECKNUM, REFNUM, NAME, MEMO. REFNUM is taken from the second reference.
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -20, u"Payee"_s, u"Memo"_s, u"F1"_s, u"101"_s, u"REF-2"_s});
    const QStringList record = records(document()).value(0);
    EXPECT_EQ(tags(record), QStringList({u"TRNTYPE"_s, u"DTPOSTED"_s, u"TRNAMT"_s, u"FITID"_s, u"CHECKNUM"_s,
                                         u"REFNUM"_s, u"NAME"_s, u"MEMO"_s}));
    EXPECT_EQ(leaf(record, u"<REFNUM>"_s), u"REF-2"_s);
}

TEST_F(OFXWriter, TransactionTypeAndCheckNumber)
{
    const struct
    {
        const char *name;
        QString account;
        double amount;
        QString check;
        bool nonNumericChecks;
        int target;
        QString trntype;
        QString checknum;
    } cases[] = {
        {"zero amount", u"CHECKING"_s, 0, {}, true, Regular, u"DEBIT"_s, {}},
        {"deposit with a check number", u"CHECKING"_s, 10, u"12"_s, true, Regular, u"CREDIT"_s, u"12"_s},
        {"check", u"CHECKING"_s, -10, u"12"_s, true, Regular, u"CHECK"_s, u"12"_s},
        {"card ignores check numbers", u"CREDITCARD"_s, -10, u"12"_s, true, Regular, u"DEBIT"_s, {}},
        {"Xero never CHECK", u"CHECKING"_s, -10, u"12"_s, true, Xero, u"DEBIT"_s, u"12"_s},
        {"letters allowed", u"CHECKING"_s, -10, u"AB"_s, true, Regular, u"CHECK"_s, u"AB"_s},
        {"letters refused", u"CHECKING"_s, -10, u"AB"_s, false, Regular, u"DEBIT"_s, {}},
        {"zeros refused", u"CHECKING"_s, -10, u"000"_s, false, Regular, u"DEBIT"_s, {}},
        {"number accepted", u"CHECKING"_s, -10, u"0042"_s, false, Regular, u"CHECK"_s, u"0042"_s},
        {"cut to 12", u"CHECKING"_s, -10, u"123456789012345"_s, true, Regular, u"CHECK"_s, u"123456789012"_s},
        {"ampersand escaped", u"CHECKING"_s, -10, u"1&2"_s, true, Regular, u"CHECK"_s, u"1&amp;2"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        // The options and the target are set again in each case, so the non-numeric-checks setting
        // of one case does not reach the next.
        TOFXParser::initOptions();
        selectTarget(c.target);
        TOFXParser::SetNonNumericChecks(c.nonNumericChecks);
        TParsedAccount *a = account(u"1"_s, c.account);
        TParsedTransaction *t = add(a, {day(2024, 3, 1), 0, u"P"_s, {}, u"F"_s, c.check, {}});
        t->SetAmount(c.amount);
        QStringList lines;
        {
            const DecimalSeparatorScope dot(u'.');
            // AddTransaction alone writes one STMTTRN block without a statement frame, which
            // records() can still read.
            TOFXParser::AddTransaction(lines, *t);
        }
        const QStringList record = records(lines).value(0);
        EXPECT_EQ(leaf(record, u"<TRNTYPE>"_s), c.trntype);
        EXPECT_EQ(leaf(record, u"<CHECKNUM>"_s), c.checknum);
    }
}

TEST_F(OFXWriter, PayeeMemoAndCheckNumberLoseMarkup)
{
    // Line-break tags are removed whole in either letter case. Any other < or > is dropped on its
    // own, which turns "<b>St</b>" into "bSt/b". The check number loses its brackets.
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    TParsedTransaction
        *t = add(a, {day(2024, 3, 1), -1, u"Shop<BR>Main <b>St</b>"_s, u"line<br>two"_s, u"F"_s, u"<12>"_s, {}});
    const QStringList record = records(document()).value(0);
    EXPECT_EQ(leaf(record, u"<NAME>"_s), u"ShopMain bSt/b"_s);
    EXPECT_EQ(leaf(record, u"<MEMO>"_s), u"linetwo"_s);
    EXPECT_EQ(leaf(record, u"<CHECKNUM>"_s), u"12"_s);
    // The cleaning is done on the text being written; the transaction keeps what it was given.
    EXPECT_EQ(t->CheckNum(), u"<12>"_s); // cleaned for the file only

    // Nor does the write mark a transaction changed.
    list.clear();
    TParsedTransaction *plain = add(a, {day(2024, 3, 1), -1, u"Shop"_s, {}, u"F"_s, {}, {}});
    // The flag is cleared first, so any setter the write called would show as a touched row.
    plain->SetNotTouched();
    document();
    EXPECT_FALSE(plain->isTouched());
    // A check number that was never set stays null, not empty, after the write.
    EXPECT_TRUE(plain->CheckNum().isNull());
}

TEST_F(OFXWriter, NameAndMemoLengths)
{
    // On the regular target, NAME is cut at 32 characters and MEMO at 255. The target at index 2
    // keeps all 40 name characters.
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -1, QString(40, u'p'), QString(300, u'm'), u"F"_s, {}, {}});
    QStringList record = records(document()).value(0);
    EXPECT_EQ(leaf(record, u"<NAME>"_s), QString(32, u'p'));
    EXPECT_EQ(leaf(record, u"<MEMO>"_s), QString(255, u'm'));
    selectTarget(YNAB);
    record = records(document()).value(0);
    EXPECT_EQ(leaf(record, u"<NAME>"_s), QString(40, u'p'));

    // A character outside the basic plane across the cut is left out whole, never halved.
    selectTarget(Regular);
    // UTF8 keeps the emoji, which the western encoding would fold to "?". Its two UTF-16 units sit
    // at positions 32 and 33, across the cut, so the whole character is dropped and 31 characters
    // remain.
    TOFXParser::SetEncoding(u"UTF8"_s);
    list.clear();
    add(a, {day(2024, 3, 1), -1, QString(31, u'p') + u"\U0001F600"_s, {}, u"F"_s, {}, {}});
    EXPECT_EQ(leaf(records(document()).value(0), u"<NAME>"_s), QString(31, u'p'));
}

// Cut first, then escaped: an "&" at the cut never leaves "&am" or "amp;" behind.
TEST_F(OFXWriter, AmpersandsAreCutThenEscapedOnce)
{
    const struct
    {
        const char *name;
        QString payee;
        QString expectedName;
    } cases[] = {
        {"inside", u"Smith & Sons"_s, u"Smith &amp; Sons"_s},
        {"at the cut", QString(31, u'x') + u"& more"_s, QString(31, u'x') + u"&amp;"_s},
        {"after the cut", QString(32, u'x') + u"&"_s, QString(32, u'x')},
        {"entity in the source", u"A &amp; B"_s, u"A &amp;amp; B"_s},
    };
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        add(a, {day(2024, 3, 1), -1, c.payee, u"R&D"_s, u"F"_s, {}, {}});
        const QStringList record = records(document()).value(0);
        EXPECT_EQ(leaf(record, u"<NAME>"_s), c.expectedName);
        EXPECT_EQ(leaf(record, u"<MEMO>"_s), u"R&amp;D"_s);
    }
}

TEST_F(OFXWriter, AddDescriptionToPayee)
{
    // The name becomes payee, a blank and memo, cut at 32 characters: "Shop Milk & bread for the
    // whole " ends in a blank, which is trimmed. The & is escaped only after the cut.
    TOFXParser::SetAddDescriptionToPayee(true);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -1, u"Shop"_s, u"Milk & bread for the whole week"_s, u"F"_s, {}, {}});
    const QStringList record = records(document()).value(0);
    EXPECT_EQ(leaf(record, u"<NAME>"_s), u"Shop Milk &amp; bread for the whole"_s);
}

TEST_F(OFXWriter, WesternFoldsToAscii)
{
    // The western encoding turns each non-ASCII character into "?" and a tab into a blank, both in
    // NormalizeASCII and in the written NAME. The ANSI variant leaves the text unchanged.
    TOFXParser::SetEncoding(u"Western"_s);
    EXPECT_EQ(TOFXParser::NormalizeASCII(u"Caf\u00E9\tNo1"_s), u"Caf? No1"_s);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -1, u"Caf\u00E9"_s, u"cr\u00E8me"_s, u"F"_s, {}, {}});
    QStringList record = records(document()).value(0);
    EXPECT_EQ(leaf(record, u"<NAME>"_s), u"Caf?"_s);
    TOFXParser::SetEncoding(u"Western (ANSI)"_s);
    EXPECT_EQ(TOFXParser::NormalizeASCII(u"Caf\u00E9\t"_s), u"Caf\u00E9\t"_s);
    record = records(document()).value(0);
    EXPECT_EQ(leaf(record, u"<NAME>"_s), u"Caf\u00E9"_s);
}

TEST_F(OFXWriter, EscapeOFXString)
{
    // <, > and & become entities. Escaping is not idempotent, since an existing entity gets its &
    // escaped again. A null text stays null.
    EXPECT_EQ(EscapeOFXString(u"a<b&c>d"_s), u"a&lt;b&amp;c&gt;d"_s);
    EXPECT_EQ(EscapeOFXString(u"&amp;"_s), u"&amp;amp;"_s);
    EXPECT_EQ(EscapeOFXString(QString()), QString());
}

TEST_F(OFXWriter, FitidFromTheReference)
{
    // The reference is trimmed and its angle brackets removed, then escaped. If nothing is left, a
    // generated ID is written: R, the clock time, then the counter. So only its prefix can be
    // checked.
    const struct
    {
        const char *name;
        QString reference;
        QString expected;
    } cases[] = {
        {"trimmed, brackets removed", u"  <A1>  "_s, u"A1"_s},
        {"ampersand escaped", u"AB&C"_s, u"AB&amp;C"_s},
        // Required element: a reference of blanks and brackets falls through to a generated ID.
        {"brackets only", u" <> "_s, u"R20240315103045123"_s},
    };
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        add(a, {day(2024, 3, 1), -1, u"P"_s, {}, c.reference, {}, {}});
        const QString fitid = leaf(records(document()).value(0), u"<FITID>"_s);
        if (c.expected.startsWith(u"R2024"_s))
            EXPECT_TRUE(fitid.startsWith(c.expected) && fitid.size() > c.expected.size()) << fitid.toStdString();
        else
            EXPECT_EQ(fitid, c.expected);
    }
}

TEST_F(OFXWriter, GeneratedFitidsDifferWithinASave)
{
    // "R", the clock's date and time to the millisecond, then the process-wide counter.
    const QString prefix = u"R20240315103045123"_s;
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    // Both transactions have no reference, so each gets a generated ID.
    add(a, {day(2024, 3, 1), -1, u"P"_s, {}, {}, {}, {}});
    add(a, {day(2024, 3, 1), -1, u"P"_s, {}, {}, {}, {}});
    const QList<QStringList> recs = records(document());
    const QString first = leaf(recs.value(0), u"<FITID>"_s);
    ASSERT_TRUE(first.startsWith(prefix));
    // The counter part of the first ID. Its value depends on the tests that ran before, so the
    // test only checks that it is at least 1.
    const int n = first.mid(prefix.size()).toInt();
    EXPECT_GE(n, 1);
    EXPECT_EQ(leaf(recs.value(1), u"<FITID>"_s), prefix + QString::number(n + 1));
    // The counter runs on from save to save.
    EXPECT_EQ(leaf(records(document()).value(0), u"<FITID>"_s), prefix + QString::number(n + 2));
    // With unique references on, a generated ID replaces even an own reference. The second
    // document used n+2 and n+3, so this one gets n+4.
    TOFXParser::SetGenerateUniqueReference(true);
    list.clear();
    add(a, {day(2024, 3, 1), -1, u"P"_s, {}, u"OWN"_s, {}, {}});
    EXPECT_EQ(leaf(records(document()).value(0), u"<FITID>"_s), prefix + QString::number(n + 4));
}

TEST_F(OFXWriter, GeneratedFitidsCountAcrossCarries)
{
    const QString prefix = u"R20240315103045123"_s;
    // the next number ends in 995: the IDs carry over three digits, and gain one below 1000
    while ((RowCounter() + 1) % 1000 != 995) {
    }
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    for (int i = 0; i < 12; ++i)
        add(a, {day(2024, 3, 1 + i / 5), -1, u"P"_s, {}, {}, {}, {}});
    const QList<QStringList> recs = records(document());
    ASSERT_EQ(recs.size(), 12);
    const QString first = leaf(recs.value(0), u"<FITID>"_s);
    ASSERT_TRUE(first.startsWith(prefix));
    const int n = first.mid(prefix.size()).toInt();
    EXPECT_EQ(n % 1000, 995);
    for (int i = 1; i < recs.size(); ++i)
        EXPECT_EQ(leaf(recs.value(i), u"<FITID>"_s), prefix + QString::number(n + i));
}

// Importers store these IDs: the hash of DTPOSTED, TRNAMT and the first 30 characters of the written name,
// upper-cased, must not change.
TEST_F(OFXWriter, DeterministicFitidIsStable)
{
    // With deterministic references, FITID is R followed by the hash of the DTPOSTED text, the
    // TRNAMT text and the first 30 characters of the escaped, upper-cased name. Here those 30
    // characters are "SMITH &AMP; SONS HARDWARE AND ", with the escaped & counted as five
    // characters.
    TOFXParser::SetDeterministicReference(true);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    add(a, {day(2024, 3, 1), -45.1, u"Smith & Sons Hardware and Garden Supplies"_s, {}, {}, {}, {}});
    const QStringList record = records(document()).value(0);
    const QString expected = u'R' + FNV1aHash(u"20240301130000.000[-5]-45.10SMITH &AMP; SONS HARDWARE AND "_s);
    EXPECT_EQ(leaf(record, u"<FITID>"_s), expected);
    // A fixed literal, so any change to the hash or to its input text fails this test.
    EXPECT_EQ(leaf(record, u"<FITID>"_s), u"R1593729228"_s);
    // A reference of its own still wins.
    list.clear();
    add(a, {day(2024, 3, 1), -45.1, u"Smith"_s, {}, u"OWN-1"_s, {}, {}});
    EXPECT_EQ(leaf(records(document()).value(0), u"<FITID>"_s), u"OWN-1"_s);
}

// Two identical lines in one file would share an ID and importers would drop the second one.
TEST_F(OFXWriter, DeterministicRepeatsGetStableSuffixes)
{
    // Within one document, the second and third identical lines get -2 and -3 after the shared ID.
    // A line on another day is not a repeat and has no suffix. A second write gives the same IDs,
    // so the repeat count starts again in each document.
    TOFXParser::SetDeterministicReference(true);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    for (int i = 0; i < 3; ++i)
        add(a, {day(2024, 3, 1), -4.5, u"Coffee"_s, {}, {}, {}, {}});
    add(a, {day(2024, 3, 2), -4.5, u"Coffee"_s, {}, {}, {}, {}});
    const auto fitids = [this] {
        QStringList ids;
        for (const QStringList &r : records(document()))
            ids.append(leaf(r, u"<FITID>"_s));
        return ids;
    };
    const QStringList first = fitids();
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first.at(1), first.at(0) + u"-2"_s);
    EXPECT_EQ(first.at(2), first.at(0) + u"-3"_s);
    EXPECT_FALSE(first.at(3).contains(u'-'));
    EXPECT_EQ(fitids(), first); // the same statement converted again
}

TEST_F(OFXWriter, DominioCheckNumberAndName)
{
    // On this target, CHECKNUM is the posting day followed by the row. The row is read when the
    // file is written, so setting it to 17 after add gives 2024030117. NAME is left out when the
    // memo begins with the payee: "Acme invoice 12" does, "Other" does not.
    selectTarget(DominioIndex);
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    TParsedTransaction *deposit = add(a, {day(2024, 3, 1), 50, u"Acme"_s, u"Acme invoice 12"_s, u"F1"_s, {}, {}});
    add(a, {day(2024, 3, 2), -5, u"Acme"_s, u"Other"_s, u"F2"_s, {}, {}});
    deposit->SetRow(17);
    const QList<QStringList> recs = records(document());
    EXPECT_EQ(leaf(recs.value(0), u"<CHECKNUM>"_s), u"2024030117"_s);
    EXPECT_TRUE(leaf(recs.value(0), u"<NAME>"_s).isNull());
    EXPECT_EQ(leaf(recs.value(1), u"<CHECKNUM>"_s), u"202403022"_s);
    EXPECT_EQ(leaf(recs.value(1), u"<NAME>"_s), u"Acme"_s);
}

TEST_F(OFXWriter, SplitTransactionIsWrittenAsItsParts)
{
    // Each part with a nonzero amount becomes a record with the parent's date; the zero part is
    // skipped. The name is the part's category, "- " and the parent's payee. The memo is the
    // category, " - " and the parent's memo, unless the part has a raw memo of its own.
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    TParsedTransaction *parent = addSplit(a, {day(2024, 3, 1), -30, u"Market"_s, u"Weekly"_s, u"S1"_s, {}, {}},
                                          {{u"Food"_s, -20}, {u"Zero"_s, 0}, {u"Home"_s, -10}});
    parent->Split().at(2)->SetRawMemo(u"own memo"_s);
    const QStringList lines = document();
    const QList<QStringList> recs = records(lines);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(leaf(recs.value(0), u"<TRNAMT>"_s), u"-20.00"_s);
    EXPECT_EQ(leaf(recs.value(0), u"<NAME>"_s), parent->Split().at(0)->RawCategory() + u"- Market"_s);
    EXPECT_EQ(leaf(recs.value(0), u"<MEMO>"_s), parent->Split().at(0)->RawCategory() + u" - Weekly"_s);
    EXPECT_EQ(leaf(recs.value(0), u"<DTPOSTED>"_s), u"20240301130000.000[-5]"_s);
    EXPECT_EQ(leaf(recs.value(1), u"<TRNAMT>"_s), u"-10.00"_s);
    EXPECT_EQ(leaf(recs.value(1), u"<MEMO>"_s), u"own memo"_s);
    // What the parts take from the parent is written, never stored in them.
    for (const auto &part : parent->Split()) {
        EXPECT_EQ(part->Date(), 0);
        EXPECT_TRUE(part->MappedPayee().isEmpty());
        EXPECT_TRUE(part->Memo().isEmpty());
    }

    // With separate splits off, the parent is written once, with its whole amount.
    TOFXParser::MakeSplitTransactionsSeparate(false);
    const QList<QStringList> whole = records(document());
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(leaf(whole.value(0), u"<TRNAMT>"_s), u"-30.00"_s);
}

TEST_F(OFXWriter, WritingTwiceGivesTheSameStatements)
{
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    addSplit(a, {day(2024, 3, 1), -30, u"Market"_s, u"Weekly"_s, u"S1"_s, u"<7>"_s, {}},
             {{u"Food"_s, -20}, {u"Home"_s, -10}});
    add(a, {day(2024, 3, 2), -5, u"Shop"_s, {}, {}, u"<8>"_s, {}});
    // DTSERVER and generated R IDs are dropped before comparing, because generated IDs take new
    // counter numbers on each write.
    const auto withoutVolatile = [](QStringList lines) {
        lines.removeIf([](const QString &l) { return l.startsWith(u"<DTSERVER>"_s) || l.startsWith(u"<FITID>R"_s); });
        return lines;
    };
    const QStringList first = document();
    EXPECT_EQ(withoutVolatile(document()), withoutVolatile(first));
}

// Every field a transaction shows, its split parts' and its account's included, as one text per field.
QStringList dumpTransaction(const TParsedTransaction &t)
{
    // Seventeen significant digits are enough to show any change to a double value.
    const auto number = [](double v) { return QString::number(v, 'g', 17); };
    QStringList d = {
        QString::number(t.Row()),
        QString::number(t.Id()),
        t.RawDate(),
        number(t.Date()),
        number(t.SettleDate()),
        number(t.TradeDate()),
        number(t.InitiatedDate()),
        QString::number(t.TransactionType()),
        number(t.AmountIn()),
        number(t.AmountOut()),
        number(t.Rate()),
        QString::number(t.Category()),
        t.RawCategory(),
        t.RawClass(),
        t.ParentClass(),
        t.IIFType(),
        t.RawJustCategory(),
        t.RawTag(),
        t.InvItem(),
        t.Payee(),
        t.RawName(),
        t.MappedPayee(),
        t.NameType(),
        t.RawMemo(),
        t.Reference(),
        t.Reference2(),
        t.CheckNum(),
        t.CheckNum().isNull() ? u"null"_s : u"set"_s,
        t.Address(),
        t.Address2(),
        t.Memo(),
        t.MappedCategory(),
        QString::number(t.AlreadyAdded()),
        t.TransType(),
        t.OptionSellType(),
        t.OptionBuyType(),
        t.Currency(),
        number(t.Balance()),
        t.Entry(),
        QString::number(t.IsAdjustment()),
        QString::number(t.Billable()),
        t.Cleared(),
        t.Reimbursed(),
        t.InvestmentAction(),
        t.RawInvestmentAction(),
        t.SecurityName(),
        t.SecurityID(),
        t.Ticker(),
        t.SecurityType(),
        number(t.Price()),
        number(t.Quantity()),
        number(t.Commission()),
        number(t.AmountTransferred()),
        number(t.Fees()),
        number(t.Markup()),
        QString::number(t.SplitPart()),
        QString::number(t.SplitParent()),
        number(t.SplitAmount()),
        QString::number(t.isTouched()),
        QString::number(t.HasCategory()),
        QString::number(t.HasMemo()),
        QString::number(t.HasAmount()),
    };
    // The account's fields are included too, so a write that changed the account would also be
    // caught.
    if (const TParsedAccount *a = t.Account()) {
        d << a->AccountLabel() << a->AccountID() << QString::number(a->AccountType()) << a->TargetAccountID()
          << a->TargetAccountRawType() << a->BankID() << a->Currency() << number(a->Balance()) << number(a->MinDate())
          << number(a->MaxDate());
    }
    // Parts are dumped by the same function, one level down for each part.
    for (const auto &part : t.Split())
        d << u"part:"_s << dumpTransaction(*part);
    return d;
}

// Lines of one document written by its own writer, with the clock that the fixture fixes.
QStringList writeWith(const TOFXWriterOptions &options, const TParsedTransactionList &list)
{
    // Unlike the fixture's document, which makes one pass over bank accounts and one over card
    // accounts, this writes in list order. A new statement opens whenever the account changes,
    // with footers closed in the reverse order of the headers. The writer needs the dot scope for
    // its numbers.
    const DecimalSeparatorScope dot(u'.');
    TOFXWriter writer(options);
    QStringList lines;
    writer.AddOFXHeader(lines, u"3000"_s);
    const TParsedAccount *current = nullptr;
    for (const auto &t : list) {
        // Accounts are compared by pointer, so an account that comes back later in the list opens
        // a second statement.
        if (t->Account() != current) {
            if (current) {
                writer.AddAccountFooter(lines, *current);
                writer.AddAccountTypeFooter(lines, *current);
            }
            current = t->Account();
            writer.AddAccountTypeHeader(lines, *current);
            writer.AddAccountHeader(lines, *current);
        }
        writer.AddTransaction(lines, *t);
    }
    if (current) {
        writer.AddAccountFooter(lines, *current);
        writer.AddAccountTypeFooter(lines, *current);
    }
    writer.AddOFXFooter(lines);
    return lines;
}

// The same list written twice gives the same lines and leaves every field of every transaction as it was, whatever
// the options the write takes its paths by.
TEST_F(OFXWriter, WritingLeavesTheTransactionsAsTheyWere)
{
    // The list covers markup, a long name and memo, an own reference in brackets, letters as a
    // check number, a split with a zero part, a card account and a zero date. The options below
    // send these through different paths.
    TParsedAccount *a = account(u"12-34"_s, u"CHECKING"_s, u"usd"_s);
    TParsedAccount *c = account(u"4111"_s, u"CREDITCARD"_s);
    TParsedTransaction
        *marked = add(a, {day(2024, 3, 1), -12.5, u"Shop<br> & Co"_s, u"<b>milk</b>"_s, {}, u"<12>"_s, u"R&1"_s});
    marked->SetNotTouched(); // as a scanned row may be: the write must not mark it either
    add(a, {day(2024, 3, 1), -7, QString(40, u'p'), QString(300, u'm'), u" <OWN> "_s, u"AB"_s, {}});
    TParsedTransaction *parent = addSplit(a, {day(2024, 3, 2), -30, u"Market"_s, u"Weekly"_s, {}, u"<7>"_s, {}},
                                          {{u"Food"_s, -20}, {u"Zero"_s, 0}, {u"Home"_s, -10}});
    parent->Split().at(2)->SetRawMemo(u"own memo"_s);
    add(c, {day(2024, 3, 3), -88.99, u"Caf\u00E9"_s, u"Card"_s, {}, u"55"_s, {}});
    // A zero date, written as now on the targets that do so.
    add(a, {0, 40, u"No date"_s, {}, {}, {}, {}});

    QStringList targets;
    TOFXParser::FillOFXVersions(targets);
    const auto withTarget = [](int target) {
        TOFXWriterOptions o = TOFXParser::options(); // the target indices that the list recorded
        o.OFXVersion = target;
        o.DeterministicReference = true; // no counter: both writes must give the same lines
        return o;
    };
    // Three option sets: western with the description added to the name; UTF-8 on target index 8;
    // and index 9 with splits whole, numeric checks only and every tag closed.
    TOFXWriterOptions western = withTarget(Regular);
    western.AddDescriptionToPayee = true;
    TOFXWriterOptions utf8 = withTarget(DominioIndex);
    utf8.OutputEncoding = u"UTF8"_s;
    TOFXWriterOptions whole = withTarget(Xero);
    whole.SplitTransactionsSeparate = false;
    whole.NonNumericChecks = false;
    whole.CloseAllTags = true;
    const struct
    {
        const char *name;
        TOFXWriterOptions options;
    } cases[] = {{"Western, description in the name", western}, {"UTF8, Dominio", utf8}, {"Xero, splits whole", whole}};

    const auto dumpAll = [this] {
        QList<QStringList> all;
        for (const auto &t : list)
            all.append(dumpTransaction(*t));
        return all;
    };
    // The snapshot taken before any write, compared after each write.
    const QList<QStringList> before = dumpAll();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes twice, and the transactions are checked after each write as well as the
        // two outputs against each other.
        const QStringList first = writeWith(c.options, list);
        EXPECT_EQ(dumpAll(), before);
        EXPECT_EQ(writeWith(c.options, list), first);
        EXPECT_EQ(dumpAll(), before);
    }
    // The class's own writing names leave them as well.
    TOFXParser::SetDeterministicReference(true);
    const QStringList first = document();
    EXPECT_EQ(document(), first);
    EXPECT_EQ(dumpAll(), before);
}

// Each writer reads its own options only: two documents written side by side, line for line, are those each writer
// gives alone, and neither changes the class's options.
TEST_F(OFXWriter, WritersDoNotShareOptions)
{
    TParsedAccount *a = account(u"1"_s, u"CHECKING"_s);
    // Each writer counts repeats for itself. If they shared a count, interleaved writing would
    // give the second writer's copies other suffixes.
    for (int i = 0; i < 3; ++i) // the same line thrice: deterministic IDs count repeats per document
        add(a, {day(2024, 3, 1), -4.5, u"Northwest Regional Water Utility Company"_s, u"Bill"_s, {}, u"9"_s, {}});
    add(a, {day(2024, 3, 2), 10, u"Pay"_s, {}, u"OWN"_s, {}, {}});

    QStringList targets;
    TOFXParser::FillOFXVersions(targets);
    // Copied after FillOFXVersions, so the copied options already hold the filled target indices.
    TOFXWriterOptions first = TOFXParser::options();
    first.DeterministicReference = true;
    first.DefaultBankID = u"111"_s;
    first.DefaultCurrency = u"EUR"_s;
    first.OutputEncoding = u"UTF8"_s;
    TOFXWriterOptions second = TOFXParser::options();
    second.OFXVersion = PeachTree;
    second.QFXVersion = 4; // with the Quicken list below: "YNAB", names of 255 characters
    second.QuickenTargetIndex[4] = 4;
    second.DeterministicReference = true;
    second.DefaultBankID = u"222"_s;
    second.CloseAllTags = true;
    second.NonNumericChecks = false;
    // A nonzero ledger balance replaces the account's balance in the second document only.
    second.HasBalance = true;
    second.LedgerBalance = 5;

    const QStringList firstAlone = writeWith(first, list);
    const QStringList secondAlone = writeWith(second, list);
    // If the two outputs were equal, the interleaved run below could not show options leaking from
    // one writer into the other.
    ASSERT_NE(firstAlone, secondAlone);
    EXPECT_TRUE(firstAlone.contains(u"<BANKID>111"_s));
    EXPECT_TRUE(secondAlone.contains(u"<BANKID>222</BANKID>"_s));

    // side by side
    const DecimalSeparatorScope dot(u'.');
    TOFXWriter one(first);
    TOFXWriter two(second);
    QStringList oneLines;
    QStringList twoLines;
    one.AddOFXHeader(oneLines, u"3000"_s);
    two.AddOFXHeader(twoLines, u"3000"_s);
    // Each step of one writer is followed by the same step of the other, so state shared between
    // them would change at least one output.
    one.AddAccountTypeHeader(oneLines, *a);
    two.AddAccountTypeHeader(twoLines, *a);
    one.AddAccountHeader(oneLines, *a);
    two.AddAccountHeader(twoLines, *a);
    for (const auto &t : list) {
        one.AddTransaction(oneLines, *t);
        two.AddTransaction(twoLines, *t);
    }
    one.AddAccountFooter(oneLines, *a);
    two.AddAccountFooter(twoLines, *a);
    one.AddAccountTypeFooter(oneLines, *a);
    two.AddAccountTypeFooter(twoLines, *a);
    one.AddOFXFooter(oneLines);
    two.AddOFXFooter(twoLines);
    EXPECT_EQ(oneLines, firstAlone);
    EXPECT_EQ(twoLines, secondAlone);
    // and one after the other again
    EXPECT_EQ(writeWith(first, list), firstAlone);

    // Neither writer touched the class-wide options: the defaults are still in place, and the date
    // text is still the regular form, not the second writer's date-only one.
    EXPECT_EQ(TOFXParser::GetDefaultBankID(), u"122000661"_s);
    EXPECT_FALSE(TOFXParser::options().CloseAllTags);
    EXPECT_FALSE(TOFXParser::options().DeterministicReference);
    EXPECT_EQ(TOFXParser::OFXDateToStr(day(2024, 3, 1)), u"20240301130000.000[-5]"_s);
}

TEST_F(OFXWriter, SecurityList)
{
    // Each security gets an MFINFO with MFTYPE OTHER. The name is escaped and cut to 255
    // characters, and the ticker line is left out when there is no ticker. The output follows the
    // order of adding: "N" would sort before "SMITH" but comes second.
    TSecurityList securities;
    auto s1 = std::make_unique<TSecurity>();
    s1->ID = u"1"_s;
    s1->TypeID = u"INTERNAL"_s;
    s1->Name = u"Smith & Co <A>"_s;
    s1->Ticker = u"SMC"_s;
    securities.add(u"SMITH"_s, std::move(s1));
    auto s2 = std::make_unique<TSecurity>();
    s2->ID = u"2"_s;
    s2->TypeID = u"INTERNAL"_s;
    s2->Name = QString(300, u'n');
    securities.add(u"N"_s, std::move(s2));
    QStringList lines;
    TOFXParser::OFXSecurities(lines, securities);
    EXPECT_EQ(lines, QStringList({u"<SECLISTMSGSRSV1>"_s,
                                  u"<SECLIST>"_s,
                                  u"<MFINFO>"_s,
                                  u"<SECINFO>"_s,
                                  u"<SECID>"_s,
                                  u"<UNIQUEID>1"_s,
                                  u"<UNIQUEIDTYPE>INTERNAL"_s,
                                  u"</SECID>"_s,
                                  u"<SECNAME>Smith &amp; Co &lt;A&gt;"_s,
                                  u"<TICKER>SMC"_s,
                                  u"</SECINFO>"_s,
                                  u"<MFTYPE>OTHER"_s,
                                  u"</MFINFO>"_s,
                                  u"<MFINFO>"_s,
                                  u"<SECINFO>"_s,
                                  u"<SECID>"_s,
                                  u"<UNIQUEID>2"_s,
                                  u"<UNIQUEIDTYPE>INTERNAL"_s,
                                  u"</SECID>"_s,
                                  u"<SECNAME>"_s + QString(255, u'n'),
                                  u"</SECINFO>"_s,
                                  u"<MFTYPE>OTHER"_s,
                                  u"</MFINFO>"_s,
                                  u"</SECLIST>"_s,
                                  u"</SECLISTMSGSRSV1>"_s}));
}

TEST_F(OFXWriter, RowCounterRunsOn)
{
    // Each call returns one more than the call before. The counter is shared by the whole process,
    // which is why other tests read it before checking generated IDs.
    const int first = RowCounter();
    EXPECT_EQ(RowCounter(), first + 1);
}

} // namespace
