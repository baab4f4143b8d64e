// Account bookkeeping over one large statement: every step must stay linear in the number of rows.

#include <benchmark/benchmark.h>

#include "model/ParsedTransaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TParsedTransactionList appendRows(TParsedAccount *account, qint64 rows)
{
    TParsedTransactionList list;
    list.reserve(size_t(rows));
    for (qint64 i = 0; i < rows; ++i) {
        list.push_back(std::make_unique<TParsedTransaction>(account));
        list.back()->SetDate(double(40000 + i % 3650));
    }
    return list;
}

// Rows joining their account by label, as the row scanner does. Making the rows is left out: on a fresh heap it
// measures the machine's page faults, not the model.
void BM_AssignAccount(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TParsedTransactionList list;
        list.reserve(size_t(state.range(0)));
        for (qint64 i = 0; i < state.range(0); ++i)
            list.push_back(std::make_unique<TParsedTransaction>());
        state.ResumeTiming();
        for (qint64 i = 0; i < state.range(0); ++i) {
            TParsedTransaction *t = list[size_t(i)].get();
            TParsedAccount *a = t->AssignAccount(u"Chk:123"_s, u"big.csv"_s);
            a->SetAccountName(u"Chk"_s);
            a->SetAccountID(u"123"_s);
            t->SetDate(double(40000 + i % 3650));
        }
        benchmark::DoNotOptimize(list.back()->Account()->MinDate());
        state.PauseTiming();
        list.clear();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// A statement whose every row names an account of its own, then the end-of-program release of them all.
void BM_AccountPerRow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TParsedTransactionList list;
        list.reserve(size_t(state.range(0)));
        for (qint64 i = 0; i < state.range(0); ++i)
            list.push_back(std::make_unique<TParsedTransaction>());
        state.ResumeTiming();
        for (qint64 i = 0; i < state.range(0); ++i) {
            const QString number = QString::number(i);
            TParsedAccount *a = list[size_t(i)]->AssignAccount(u"Chk:"_s + number, u"big.csv"_s);
            a->SetAccountName(u"Chk"_s);
            a->SetAccountID(number);
        }
        clearTransactionList(list);
        finalizeTransactionModel();
    }
    state.SetComplexityN(state.range(0));
}

// Every row re-dated (a change of year), then the statement period read once.
void BM_ReDateAll(benchmark::State &state)
{
    TParsedAccount *account = TParsedAccount::Create(u"big.csv"_s);
    TParsedTransactionList list = appendRows(account, state.range(0));
    double shift = 0;
    for (auto _ : state) {
        shift += 365;
        for (const auto &t : list)
            t->SetDate(t->Date() - shift);
        benchmark::DoNotOptimize(account->MinDate());
        benchmark::DoNotOptimize(account->MaxDate());
    }
    list.clear();
    finalizeTransactionModel();
    state.SetComplexityN(state.range(0));
}

// Rows freed first to last as an owning list empties itself (second argument 0), or detached in one go first (1).
void BM_EmptyList(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TParsedAccount *account = TParsedAccount::Create(u"big.csv"_s);
        TParsedTransactionList list = appendRows(account, state.range(0));
        state.ResumeTiming();
        if (state.range(1))
            clearTransactionList(list);
        else
            list.clear();
        benchmark::DoNotOptimize(account->MinDate());
        state.PauseTiming();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Every other row taken off the account (the earliest among them), then the period and the list read once.
void BM_RemoveHalf(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TParsedAccount *account = TParsedAccount::Create(u"big.csv"_s);
        TParsedTransactionList list = appendRows(account, state.range(0));
        state.ResumeTiming();
        for (size_t i = 0; i < list.size(); i += 2)
            account->RemoveTransaction(list[i].get());
        benchmark::DoNotOptimize(account->MinDate());
        benchmark::DoNotOptimize(account->Transactions().size());
        state.PauseTiming();
        list.clear();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_AssignAccount)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_AccountPerRow)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReDateAll)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_EmptyList)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RemoveHalf)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
