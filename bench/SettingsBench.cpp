// Settings files far larger than the program writes, as another program or a damaged disk may leave them: a start
// (load and write back) and a stored list must cost the size of the file, not its square.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "settings_helper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString writeSettings(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(u"s.ini"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// range(0) sections of one entry each, loaded and written back as a start does.
void StartWithManySections(benchmark::State &state)
{
    QByteArray bytes("[main]\nk=v\n");
    for (int i = 0; i < state.range(0); ++i)
        bytes += "[section" + QByteArray::number(i) + "]\nkey=value\n";
    QTemporaryDir dir;
    const QString path = writeSettings(dir, bytes);
    for (auto _ : state) {
        TStorage store;
        store.AssignFile(path);
        benchmark::DoNotOptimize(store.ReadString(u"k"_s, QString()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A stored list of range(0) entries: a start, then the list read back.
void ReadLongList(benchmark::State &state)
{
    QByteArray bytes("[main]\nrecent=" + QByteArray::number(state.range(0)) + "\n[main_recent]\n");
    for (int i = 0; i < state.range(0); ++i)
        bytes += QByteArray::number(i) + "=/home/me/statement" + QByteArray::number(i) + ".csv\n";
    QTemporaryDir dir;
    const QString path = writeSettings(dir, bytes);
    for (auto _ : state) {
        TStorage store;
        store.AssignFile(path);
        QStringList list;
        store.ReadStringList(u"recent"_s, list);
        if (list.size() != state.range(0))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A list of range(0) entries written over an empty store.
void WriteLongList(benchmark::State &state)
{
    QStringList list;
    for (int i = 0; i < state.range(0); ++i)
        list << u"/home/me/statement%1.csv"_s.arg(i);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.ini"_s);
    for (auto _ : state) {
        TStorage store;
        store.AssignFile(path);
        store.WriteStringList(u"recent"_s, list);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(StartWithManySections)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadLongList)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WriteLongList)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
