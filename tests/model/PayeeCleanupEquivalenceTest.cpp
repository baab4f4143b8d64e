// The payee clean-up answers as recorded in tests/data/payees/, on random memos built from the bank phrases, dates,
// numbers and marks it looks for.
//
// The table holds the answers of the code when it was recorded. After a deliberate change of an answer, record it
// again and review the diff:
//     bash scripts/record-recognisers.sh
// (QUORLIN_RECORD_RECOGNISERS=1 makes this binary make up the memos from a fixed seed and write memos and answers;
// otherwise it reads the memos back and compares).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include "TestSupport.h"
#include "model/DateHelper.h"
#include "model/ParserCommons.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRounds = 20000;

bool recording()
{
    return qEnvironmentVariableIntValue("QUORLIN_RECORD_RECOGNISERS") == 1;
}

const QStringList &fragments()
{
    static const QStringList list{
        // bank phrases, whole and in pieces, in both cases
        u"REF NO"_s, u"PURCHASE-VISA"_s, u"VISA DDA PUR AUT"_s, u"VISA DDA REF"_s, u"ACH DEPOSIT"_s,
        u"ACH DEBITT"_s, u"TELLER DEPOSIT"_s, u"CASH WITHDRAWAL"_s, u"DDA WITHDRAW AUT"_s, u"DDA PURCHASE AUT"_s,
        u"VISA DEBIT AUTHORIZATION EXPIRED"_s, u"VISA DEBIT PURCHASE"_s, u"ONLINE BANKING PAYMENT"_s,
        u"ONLINE BANKING 3RD PARTY DEPOSIT"_s, u"INTERAC PURCHASE"_s, u"DEBIT CARD PURCHASE, AUT"_s,
        u"DEBIT CARD PAYMENT, AUT"_s, u"PENDING DEBIT PIN PURCHASE"_s, u"PENDING MOBILE WALLET AUTHORIZATION"_s,
        u"MOBILE PURCHASE"_s, u"DEBIT POS, AUT"_s, u"DIRECT DEPOSIT"_s, u"RETURNED MERCHANDISE"_s,
        u"POS PURCHASE RECORD NO"_s, u"POS PURCHASE W/PIN RECORD NO"_s, u"POS PURCHASE"_s, u"CHECK CRD PURCHASE"_s,
        u"CARD PURCHASE RETURN"_s, u"PAYPAL TRANSFER"_s, u"ONLINE TRANSFER FROM"_s, u"RECURRING TRANSFER TO"_s,
        u"ONLINE WIRE TRANSFER VIA"_s, u"KARTU DEBIT"_s, u"TRSF E-BANKING DB"_s, u"REF. NO."_s, u"ABM DEPOSIT"_s,
        u"XXXXXX"_s, u"XXXX"_s, u"DBT CRD"_s, u"CARD NO"_s, u"DEPOSIT"_s, u"MACH ID"_s, u"CHECKCARD"_s, u"NO."_s,
        u"AUT"_s, u"AT "_s, u"AT"_s, u"JAN"_s, u"FEB"_s, u"MAY"_s, u"DEC"_s, u"EUR"_s, u"USD"_s, u"?MCC="_s,
        u"REF"_s, u"Ref"_s, u"ref"_s, u"On-line Banking bill payment to"_s, u"DIRECT DEBIT PAYMENT TO"_s,
        u"BILL PAYMENT TO"_s, u"TRANSFER REFERENCE"_s, u"Card Payment To"_s, u"Direct Debit to"_s,
        u"Credit Payment to"_s, u"Debit Card Purchase at"_s, u"Debit Card Purchase,"_s, u"Online Bill Payment,"_s,
        u"direct debit"_s, u"VISA DDA REF AUT"_s, u"DDA WITHDRAW"_s, u"CCD DEBIT"_s,
        u"WITHDRAWAL DEBIT CARD VISA CHECK"_s, u"RECURRING WITHDRAWAL"_s, u"ACH CREDIT"_s, u"POS DEBIT"_s,
        u"ACH ELECTRONIC DEBIT"_s, u"Bill Payment"_s, u"Incoming wire Transfer"_s, u"Wire From"_s,
        u"ELECTRONIC PMT-WEB"_s, u"eTransfer Debit"_s, u"Store Purchase"_s, u"DEBIT PIN PURCHASE"_s, u"ACH PMT"_s,
        u"Pending DEBIT PURCHASE"_s, u"PENDING AUTHORIZATION"_s, u"ACB CREDIT"_s, u"IBANK PAYMENT TO ABSA BANK"_s,
        u"LOAN PAYMENT"_s, u"LOAN PAYMENT NO"_s, u"loan payment no "_s, u"CREDIT TRANSFER"_s,
        u"PAYMENT RECEIVED"_s, u"PAYMENT FROM"_s, u"PAYMENT TO"_s, u"CKCD"_s, u"DEBIT"_s, u"debit"_s, u"CARD"_s,
        u"PURCHASE"_s, u"PURCHASES"_s, u"purchases"_s, u"PUR.CHASES"_s, u"OUTWARD"_s, u"INWARD"_s, u"RECEIVED"_s,
        u")))"_s, u"PURCH"_s, u"DEB"_s, u"ONLINE"_s, u"VISA"_s, u"DDA"_s, u"PENDING"_s, u"CHECK"_s, u"CHQ"_s,
        // names, dates, numbers, times and marks
        u"ACME LTD"_s, u"WALMART"_s, u"Tankstelle S\u00fcd"_s, u"Gehalt Muster GmbH"_s, u"AMAZON.COM"_s,
        u"BENTONVILLE AR"_s, u"12/31/2020"_s, u"31.12.2020"_s, u"2020-12-31"_s, u"01/02/20"_s, u"12/31"_s,
        u"1.5.2021"_s, u"20201231"_s, u"0412"_s, u"1234"_s, u"12"_s, u"7"_s, u"99"_s, u"123456789"_s, u"12-34"_s,
        u"10:30A"_s, u"10:30 PM"_s, u"10:30P "_s, u"X1234"_s, u"x12"_s, u"#"_s, u" #"_s, u"^"_s, u"*"_s, u"**"_s,
        u","_s, u", "_s, u"-"_s, u" - "_s, u"--"_s, u"/"_s, u"."_s, u":"_s, u" "_s, u" "_s, u" "_s, u"  "_s,
        u"\t"_s, u"\u00A0"_s, u"\u00B7"_s, u"\u2022"_s, u"\u2018"_s, u"\u017F"_s, u"\u212A"_s, u"\u0130"_s,
        u"\u0131"_s, u"\u00DF"_s, u"\u00e9"_s, u"\uFF21"_s, u"a"_s, u"p"_s, u"P "_s, u"A "_s, u"s"_s,
    };
    return list;
}

// Letters in mixed case and look-alikes that a case-blind search folds to ASCII ("\u017F" to s, the Kelvin sign to
// k) or does not (dotted and dotless i).
QString oddCase(QString piece, QRandomGenerator &rng)
{
    for (QChar &c : piece) {
        const char16_t u = c.toUpper().unicode();
        const int pick = rng.bounded(4);
        if (u == u'S' && pick == 0)
            c = QChar(0x017F);
        else if (u == u'K' && pick == 0)
            c = QChar(0x212A);
        else if (u == u'I' && pick == 0)
            c = QChar(rng.bounded(2) ? 0x0130 : 0x0131);
        else if (pick == 1)
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return piece;
}

QString randomMemo(QRandomGenerator &rng)
{
    const QStringList &f = fragments();
    QString s;
    const int n = rng.bounded(0, 9);
    for (int i = 0; i < n; ++i) {
        const int kind = rng.bounded(10);
        if (kind == 0) {
            s += QChar(char16_t(rng.bounded(0x20, 0x250))); // a stray character
        } else if (kind == 1) {
            const int letters = rng.bounded(1, 8);
            for (int j = 0; j < letters; ++j)
                s += QChar(char16_t((rng.bounded(2) ? u'A' : u'a') + rng.bounded(26)));
        } else if (kind == 2) {
            s += QString::number(rng.bounded(100000));
        } else {
            QString piece = f[rng.bounded(int(f.size()))];
            if (rng.bounded(6) == 0)
                piece = piece.toLower();
            else if (rng.bounded(6) == 0 && piece.size() > 2)
                piece = piece.mid(rng.bounded(int(piece.size())));
            if (rng.bounded(5) == 0)
                piece = oddCase(piece, rng);
            s += piece;
        }
    }
    return s;
}

QString dataPath()
{
    return testsupport::dataPath(u"payees/cleanup.jsonl"_s);
}

class PayeeCleanupEquivalence : public ::testing::Test
{
protected:
    void SetUp() override { TDateHelper::initialize(); }
    void TearDown() override { TDateHelper::initialize(); }
};

} // namespace

// Each line: [memo, CleanupPayee(memo), CleanupMemoForPayee(memo)]
TEST_F(PayeeCleanupEquivalence, AnswersAsRecorded)
{
    if (recording()) {
        QRandomGenerator rng(20261217);
        QFile f(dataPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << dataPath().toStdString();
        for (int round = 0; round < kRounds; ++round) {
            // through JSON first, so the memo checked later is the memo recorded now
            const QString memo =
                QJsonDocument(QJsonArray{randomMemo(rng)}).array().at(0).toString();
            const QJsonArray row{memo, CleanupPayee(memo), CleanupMemoForPayee(memo)};
            f.write(QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n');
        }
        return;
    }
    QFile f(dataPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << dataPath().toStdString() << ": record it";
    int rows = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QJsonArray row = QJsonDocument::fromJson(line).array();
        const QString memo = row.at(0).toString();
        ASSERT_EQ(CleanupPayee(memo), row.at(1).toString()) << "memo: " << memo.toStdString();
        ASSERT_EQ(CleanupMemoForPayee(memo), row.at(2).toString()) << "memo: " << memo.toStdString();
        // asked twice, a remembered answer must be the same
        ASSERT_EQ(CleanupPayee(memo), row.at(1).toString()) << "memo: " << memo.toStdString();
        ++rows;
    }
    EXPECT_EQ(rows, kRounds);
}
