#include <benchmark/benchmark.h>

#include <QStringList>

#include "formats/CSVParser.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A statement whose third line opens a quote that no later line closes: the rest of the file is joined into one
// line. The work must grow with the file, not with its square.
QStringList statementWithUnclosedQuote(qsizetype lineCount)
{
    QStringList lines;
    lines.reserve(lineCount);
    lines << u"Date,Description,Amount"_s << u"01/02/2020,ACME,5.00"_s << u"01/03/2020,\"Open quote,7.50"_s;
    while (lines.size() < lineCount)
        lines << u"01/04/2020,\"\"Doubled\"\" text,12.34"_s;
    return lines;
}

// The same size without any join, for comparison.
QStringList plainStatement(qsizetype lineCount)
{
    QStringList lines;
    lines.reserve(lineCount);
    while (lines.size() < lineCount)
        lines << u"01/04/2020,\"Quoted, text\",12.34"_s;
    return lines;
}

void BM_NormalizeLinesUnclosedQuote(benchmark::State &state)
{
    const QStringList source = statementWithUnclosedQuote(state.range(0));
    qsizetype linesOut = 0;
    for (auto _ : state) {
        QStringList lines = source;
        NormalizeLines(lines);
        linesOut = lines.size();
        benchmark::DoNotOptimize(linesOut);
    }
    state.counters["lines_out"] = double(linesOut); // 3: everything after the open quote is one line
    state.SetComplexityN(state.range(0));
}

void BM_NormalizeLinesPlain(benchmark::State &state)
{
    const QStringList source = plainStatement(state.range(0));
    for (auto _ : state) {
        QStringList lines = source;
        NormalizeLines(lines);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_NormalizeLinesUnclosedQuote)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_NormalizeLinesPlain)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
