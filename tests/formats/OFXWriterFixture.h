#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "OfxDocument.h"
#include "TestSupport.h"
#include "formats/OFXParser.h"
#include "model/ParsedTransaction.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlDate.h"

using namespace Qt::Literals::StringLiterals;

// Accounts and transactions held in memory, written the way the main window writes them: the header, one pass
// over bank accounts and one over card accounts (a statement per run of one account's transactions), the footer.
class OFXWriterFixture : public ::testing::Test
{
protected:
    TParsedTransactionList list;

    void SetUp() override
    {
        // 15 March 2024 10:30:45.123 in a zone five hours west of UTC.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 45, 123)), -5 * 3600);
        TOFXParser::initOptions();
    }

    static void selectTarget(int index)
    {
        QStringList targets;
        TOFXParser::FillOFXVersions(targets);
        TOFXParser::SetOFXVersion(index);
    }

    static TDate day(int y, int m, int d)
    {
        return rtl::encodeDate(y, m, d) + 13.0 / 24.0; // recognised dates carry 13:00
    }

    // typeWord as the account mapping gives it: "CHECKING", "SAVINGS", "CREDITCARD", "CREDITLINE".
    static TParsedAccount *account(const QString &number, const QString &typeWord, const QString &currency = {})
    {
        TParsedAccount *a = TParsedAccount::Create(u"statement.csv"_s);
        a->SetAccountID(number);
        a->SetCurrency(currency);
        a->SetTargetAccountRawType(typeWord);
        a->SetAccountType(TParsedAccount::GetAccountType(typeWord));
        return a;
    }

    struct Line
    {
        TDate date = 0;
        double amount = 0;
        QString payee;
        QString memo;
        QString reference;
        QString checkNumber;
        QString reference2;
    };

    TParsedTransaction *add(TParsedAccount *a, const Line &l)
    {
        auto t = std::make_unique<TParsedTransaction>(a);
        t->SetDate(l.date);
        t->SetAmount(l.amount);
        t->SetPayee(l.payee);
        t->SetMemo(l.memo);
        t->SetRawMemo(l.memo);
        t->SetReference(l.reference);
        t->SetCheckNum(l.checkNumber);
        t->SetReference2(l.reference2);
        t->SetRow(int(list.size()) + 1);
        list.push_back(std::move(t));
        return list.back().get();
    }

    // A split parent with parts of the given categories and amounts.
    TParsedTransaction *addSplit(TParsedAccount *a, const Line &l, const std::vector<std::pair<QString, double>> &parts)
    {
        TParsedTransaction *parent = add(a, l);
        for (const auto &[category, amount] : parts) {
            auto part = std::make_unique<TParsedTransaction>();
            part->SetRawCategory(category);
            part->SetSplitAmount(amount);
            parent->AddSplitTransaction(std::move(part));
        }
        return parent;
    }

    QStringList document() { return testsupport::writeOfxDocument(list); }

    // The STMTTRN records of a document, each as its leaf lines.
    static QList<QStringList> records(const QStringList &lines)
    {
        QList<QStringList> result;
        bool inside = false;
        for (const QString &line : lines) {
            if (line == u"<STMTTRN>"_s) {
                result.append(QStringList());
                inside = true;
            } else if (line == u"</STMTTRN>"_s) {
                inside = false;
            } else if (inside) {
                result.last().append(line);
            }
        }
        return result;
    }

    // The value of the first leaf with that tag ("<NAME>"), or a null text when there is none.
    static QString leaf(const QStringList &lines, const QString &tag)
    {
        for (const QString &line : lines) {
            if (line.startsWith(tag))
                return line.mid(tag.size());
        }
        return QString();
    }

    // The tags of a record in their order: "TRNTYPE", "DTPOSTED", ...
    static QStringList tags(const QStringList &record)
    {
        QStringList result;
        for (const QString &line : record)
            result.append(line.mid(1, line.indexOf(u'>') - 1));
        return result;
    }
};
