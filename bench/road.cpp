// The whole road of one statement file as the window takes it, phase by phase: bytes in, lines, layout, rows,
// OFX bytes out. Every phase calls the window's own functions; a workbook is read the way the window reads one.
// usage: bench_road FILE [ENCODING] [DATEORDER] [KEEP.OFX]
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "fm_form_main_load.h"
#include "fm_form_main_ofx.h"
#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"
#include "runtime/TextFile.h"
#include "runtime/TickCount.h"

using namespace Qt::Literals::StringLiterals;

namespace {

long peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Processor time of every thread so far, user and system: on a busy machine it varies less than the clock.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [ENCODING] [DATEORDER] [KEEP.OFX]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString encoding = argc > 2 ? QString::fromLatin1(argv[2]) : u"windows-1252"_s;
    const QString order = argc > 3 ? QString::fromLatin1(argv[3]) : u"m/d/y"_s;

    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    initCSVParser();
    TOFXParser::initOptions();

    QElapsedTimer all;
    all.start();
    QElapsedTimer t;
    double cpuAtStart = cpuSeconds();
    auto phase = [&](const char *name) {
        const double cpu = cpuSeconds();
        std::printf("%-18s %8.3f s  %6ld MiB  cpu %.3f s\n", name, double(t.nsecsElapsed()) / 1e9, peakMiB(),
                    cpu - cpuAtStart);
        cpuAtStart = cpu;
        t.restart();
    };
    t.start();

    QStringList lines;
    if (statementKind(path) == StatementKind::Workbook) {
        const WorkbookStatement workbook = readWorkbookStatement(path, lines);
        phase("workbook");
        if (!workbook.ok()) {
            // a refused workbook is a road too: what it cost to refuse is what a hostile file measures
            std::printf("refused: %s\n", qPrintable(workbook.detail));
            return 1;
        }
    } else {
        // the window's text road: read, decoded, split and repaired as it goes
        textfile::TextFileLines read = readTextStatement(path, encoding);
        if (!read.ok())
            return 1;
        lines = std::move(read.lines);
        phase("read+repair");
    }
    TLoadContext context = TLoadContext::fromDefaults(); // one load's, as the window keeps it
    TCSVConfig config;
    DetectCSVConfig(context, lines, order, config);
    phase("detect");
    TParsedTransactionList list;
    QStringList header;
    // the window's row callback, less the painting it asks for once a second
    quint32 lastTick = tickCount();
    const auto progress = [&lastTick](quint32, const QStringList &, const QStringList &, const TCSVConfig &,
                                      const QString &) {
        const quint32 now = tickCount();
        if (quint32(now - lastTick) > 1000)
            lastTick = now;
        return true;
    };
    const int added = ScanCSV(context, lines, config, &header, u"bench.csv"_s, progress, {}, &list);
    phase("scan");
    PostParseTransactions(context, list, false);
    phase("post");
    // the window's save: built, encoded and written as it goes
    QTemporaryDir dir;
    // a kept file lets two builds be compared byte for byte
    const QString target = argc > 4 ? QString::fromLocal8Bit(argv[4]) : dir.filePath(u"bench.OFX"_s);
    if (!WriteOFXFile(target, list, TOFXSaveOptions()).ok())
        return 1;
    phase("write+save");
    std::printf("rows %d, OFX %lld bytes, total %.3f s, peak %ld MiB\n", added, (long long)QFileInfo(target).size(),
                double(all.nsecsElapsed()) / 1e9, peakMiB());
    // The road ends with the OFX saved. Taking a million transactions down again is the window's work when it
    // closes or loads another file, not the conversion's: the process ends here, its temporary file removed.
    std::fflush(stdout);
    dir.remove();
    std::_Exit(0);
}
