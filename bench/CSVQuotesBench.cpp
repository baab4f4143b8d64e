// Lines made of double quotes, as a damaged or hostile file brings them: splitting one must cost the length of the
// line, not its square. The road benchmark runs the loading steps on a file that is nothing but quotes.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "formats/CSVParserScan.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void setUp()
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    initCSVParser();
}

// range(0) quotes; range(1) picks the shape: 0 quotes only, 1 a quoted cell between plain ones ("a,"""…""",b").
QString quoteLine(benchmark::State &state)
{
    const QString quotes(qsizetype(state.range(0)), u'"');
    return state.range(1) == 0 ? quotes : u"a,"_s + quotes + u",b"_s;
}

void ParseQuotes(benchmark::State &state)
{
    setUp();
    const QString line = quoteLine(state);
    QStringList cells;
    for (auto _ : state) {
        ParseCSVLine(line, cells, u',');
        benchmark::DoNotOptimize(cells.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A file of nothing but quotes through the steps of loading: repair, layout, rows.
void LoadQuotesFile(benchmark::State &state)
{
    setUp();
    const QStringList file{QString(qsizetype(state.range(0)), u'"')};
    for (auto _ : state) {
        QStringList lines = file;
        NormalizeLines(lines);
        TrimStrings(lines);
        TCSVConfig config;
        DetectCSVConfig(lines, u"m/d/y"_s, config);
        TParsedTransactionList list;
        benchmark::DoNotOptimize(ScanCSV(lines, config, nullptr, u"quotes.csv"_s, {}, {}, &list));
        state.PauseTiming();
        list.clear();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(ParseQuotes)
    ->ArgsProduct({{1 << 19, 1 << 20, 2 << 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(LoadQuotesFile)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);
