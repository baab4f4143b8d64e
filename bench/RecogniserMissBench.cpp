// Recognisers on texts they have not seen yet (every memo of a statement is new) and keyword matching over a very
// wide header: the costs the remembered answers do not hide.

#include <benchmark/benchmark.h>

#include <QStringList>

#include "model/AmountHelper.h"
#include "model/DateHelper.h"
#include "model/MatchHelper.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void BM_ConvertDateNewTexts(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    qint64 i = 0;
    for (auto _ : state) {
        TDate d = 0;
        const QString cell = u"Card purchase "_s + QString::number(i++);
        benchmark::DoNotOptimize(TDateHelper::ConvertDate(cell, d, u"m/d/y"_s, 0));
    }
}
BENCHMARK(BM_ConvertDateNewTexts);

void BM_TryConvertAmountNewTexts(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    qint64 i = 0;
    for (auto _ : state) {
        double v = 0;
        const QString cell = QString::number(i++) + u".25 DR"_s;
        benchmark::DoNotOptimize(TAmountHelper::TryConvertAmount(cell, v, true));
    }
}
BENCHMARK(BM_TryConvertAmountNewTexts);

// One role looked up in a header of n columns, none of which takes it.
void BM_MatchListWideHeader(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList header;
    for (int c = 0; c < state.range(0); ++c)
        header << u"Column "_s + QString::number(c);
    const QString keywords = u"\"DATE\",\"POSTING DATE\",\"TRANS. DATE\",\"TRANSACTION DATE\",\"VALUE DATE\","
                             u"\"BOOKING DATE\",\"EFFECTIVE DATE\",\"DATE POSTED\""_s;
    for (auto _ : state) {
        QStringList claimed;
        benchmark::DoNotOptimize(
            TMatchHelper::MatchList(header, keywords, false, false, QString(), &claimed, u"\"BALANCE\",\"TOTAL\""_s));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MatchListWideHeader)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
