// Date and amount recognition per cell: the row scanner calls both for every row of a statement.

#include <benchmark/benchmark.h>

#include <QStringList>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Eight cells in day-first, month-first, ISO, English and French month-name forms, mixed with a
// label, an amount and a payee, so each pass times texts that read as dates and texts that do not.
const QStringList &dateCells()
{
    static const QStringList cells{u"01/02/2020"_s,     u"13/01/2020"_s,      u"2020-01-31"_s, u"Jan 5 2020"_s,
                                   u"5 janvier 2020"_s, u"Opening Balance"_s, u"1,234.56"_s,   u"AMAZON MKTPLACE"_s};
    return cells;
}

const QStringList &amountCells()
{
    static const QStringList cells{u"(1,234.56)"_s,   u"1.234,56"_s,        u"100.00 DR"_s,  u"-5.00"_s,
                                   u"USD 1,000.00"_s, u"AMAZON MKTPLACE"_s, u"01/02/2020"_s, u"5-"_s};
    return cells;
}

void BM_ConvertDate(benchmark::State &state)
{
    TDateHelper::initialize();
    const QStringList &cells = dateCells();
    qsizetype i = 0;
    for (auto _ : state) {
        TDate d = 0;
        // i++ % cells.size() takes the eight cells in turn, so no two iterations in a row pass the
        // same text; d is kept alive as well as the result.
        benchmark::DoNotOptimize(TDateHelper::ConvertDate(cells[i++ % cells.size()], d, 0));
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_ConvertDate);

void BM_TryConvertAmount(benchmark::State &state)
{
    const QStringList &cells = amountCells();
    qsizetype i = 0;
    for (auto _ : state) {
        double v = 0;
        benchmark::DoNotOptimize(TAmountHelper::TryConvertAmount(cells[i++ % cells.size()], v, true));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_TryConvertAmount);

} // namespace
