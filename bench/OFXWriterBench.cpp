// Writing one large statement as OFX: the document grows by a constant number of lines per transaction, so the
// write must stay linear in the number of rows, with deterministic references as well.

#include <benchmark/benchmark.h>

#include "formats/OFXParser.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One checking account of range(0) transactions, a fifth of them checks.
TParsedAccount *fillStatement(TParsedTransactionList &list, qint64 count)
{
    TParsedAccount *account = TParsedAccount::Create(u"big.csv"_s);
    account->SetAccountID(u"1234-5678"_s);
    account->SetAccountType(TParsedAccount::Checking);
    list.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        list.push_back(std::make_unique<TParsedTransaction>(account));
        TParsedTransaction &t = *list.back();
        t.SetDate(double(40000 + i % 3650) + 13.0 / 24.0);
        t.SetAmount(i % 7 == 0 ? 1250.0 : -12.34 - double(i % 100));
        t.SetPayee(u"Smith & Sons Hardware "_s + QString::number(i % 500));
        t.SetMemo(u"Card purchase at store number "_s + QString::number(i % 1000));
        if (i % 5 == 0)
            t.SetCheckNum(QString::number(1000 + i));
        t.SetRow(int(i + 1));
    }
    return account;
}

// Handed on as the save hands on its text, a few thousand lines at a time; the list is kept whole.
void drain(QStringList &) { }
void drain(QString &text)
{
    if (text.size() >= 64 * 1024)
        text.resize(0);
}

// lines: a QStringList, or a QString that takes every line and its LF as the save writes them
template <typename Lines>
void writeStatement(benchmark::State &state)
{
    TOFXParser::initOptions();
    TOFXParser::SetEncoding(u"UTF8"_s);
    TOFXParser::SetDeterministicReference(state.range(1) != 0);
    TParsedTransactionList list;
    TParsedAccount *account = fillStatement(list, state.range(0));
    const DecimalSeparatorScope dot(u'.');
    for (auto _ : state) {
        Lines lines;
        TOFXParser::AddOFXHeader(lines, u"3000"_s);
        TOFXParser::AddAccountTypeHeader(lines, *account);
        TOFXParser::AddAccountHeader(lines, *account);
        for (const auto &t : list) {
            TOFXParser::AddTransaction(lines, *t);
            drain(lines);
        }
        TOFXParser::AddAccountFooter(lines, *account);
        TOFXParser::AddAccountTypeFooter(lines, *account);
        TOFXParser::AddOFXFooter(lines);
        benchmark::DoNotOptimize(lines.size());
    }
    list.clear();
    finalizeTransactionModel();
    state.SetComplexityN(state.range(0));
}

void BM_WriteStatement(benchmark::State &state)
{
    writeStatement<QStringList>(state);
}

void BM_WriteStatementAsText(benchmark::State &state)
{
    writeStatement<QString>(state);
}

} // namespace

BENCHMARK(BM_WriteStatement)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_WriteStatementAsText)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
