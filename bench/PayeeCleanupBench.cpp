// The payee clean-up over the memos of a generated statement, as the window's post-processing runs it for every
// transaction without a payee name. QUORLIN_PAYEE_STATEMENT names the statement (default: the 10k-row de layout).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include "model/DateHelper.h"
#include "model/ParserCommons.h"

namespace {

// The memo column: the last field of a semicolon line, the quoted description of a comma line.
QStringList statementMemos()
{
    QString path = qEnvironmentVariable("QUORLIN_PAYEE_STATEMENT");
    if (path.isEmpty())
        path = QStringLiteral("/work/perfdata/de10000.csv");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decode("windows-1252");
    const QString text = decode(f.readAll());
    QStringList memos;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.contains(u';')) {
            memos << line.section(u';', -1);
        } else {
            const qsizetype open = line.indexOf(u'"');
            const qsizetype close = line.indexOf(u'"', open + 1);
            memos << (open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : line.section(u',', 1, 1));
        }
    }
    return memos;
}

void BM_CleanupPayeeStatement(benchmark::State &state)
{
    TDateHelper::initialize();
    const QStringList memos = statementMemos();
    if (memos.isEmpty()) {
        state.SkipWithError("no statement");
        return;
    }
    for (auto _ : state)
        for (const QString &memo : memos)
            benchmark::DoNotOptimize(CleanupPayee(memo));
    state.SetItemsProcessed(state.iterations() * memos.size());
}
BENCHMARK(BM_CleanupPayeeStatement)->Unit(benchmark::kMillisecond);

} // namespace
