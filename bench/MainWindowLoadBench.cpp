// Loading a statement through the main window, as the user does: Browse, the text road, the grid showing its
// first and last rows; and the same road's steps as plain functions. Run with -DQUORLIN_BUILD_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release in a build folder of its own.
//
// A statement of one's own goes through the window as WindowLoadFile, alone in its process so that the peak is
// its own:
//   QUORLIN_BENCH_FILE=/path/de-1m.csv QUORLIN_BENCH_ENCODING="Western (ANSI)" QUORLIN_BENCH_DATES=D/M/Y
//   bench_MainWindowLoadBench --benchmark_filter=WindowLoadFile
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTableView>
#include <QTemporaryDir>

#include "app/app3.h"
#include "app/fm_form_main.h"
#include "app/fm_form_main_grid.h"
#include "app/fm_form_main_load.h"
#include "app/settings_helper.h"
#include "app/utils_fm.h"
#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "formats/ParsedTransactionView.h"
#include "formats/QIFParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Peak resident size of the whole process so far, which on Linux getrusage reports in KiB. It
// never drops, so every benchmark run earlier in the same process adds to it.
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// One temporary folder per process, made on first use. It holds the written statements and the
// configuration folder.
QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// A checking-account export: date, payee, memo, check number, amount, balance; CR LF breaks.
QString writeStatement(int rows)
{
    // Files are reused by row count, so benchmarks with the same count share one file.
    const QString path = home().filePath(u"statement-%1.csv"_s.arg(rows));
    if (QFile::exists(path))
        return path;
    QByteArray text = "Date,Description,Memo,Check Number,Amount,Balance\r\n";
    // About 72 bytes per row, reserved so the buffer grows once.
    text.reserve(qsizetype(rows) * 72);
    for (int i = 0; i < rows; ++i) {
        // Row i = 50 gives "3/23/2023,GROCER STORE 50,Card purchase 50,1050,-60.60,1000.00". Only
        // every 50th row has a check number, and rows with i divisible by 3 are positive.
        text += QByteArray::number(1 + i % 12) + '/' + QByteArray::number(1 + i % 28) + "/2023,GROCER STORE "
                + QByteArray::number(i % 500) + ",Card purchase " + QByteArray::number(i) + ','
                + (i % 50 == 0 ? QByteArray::number(1000 + i) : QByteArray()) + ',' + (i % 3 ? "-" : "")
                + QByteArray::number(10 + i % 990) + '.' + QByteArray::number(10 + i % 90) + ",1000.00\r\n";
    }
    QFile f(path);
    // An empty path means the file could not be written in full.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return QString();
    return path;
}

// Answers the window's dialogs instead of a user. openFiles hands out the queued paths once,
// because std::exchange empties next. saveFile returns no name. Every message text is recorded and
// answered Ok so the run can be failed afterwards.
class Answers final : public FileDialogPresenter, public MessageBoxPresenter
{
public:
    QStringList openFiles(const FileDialogRequest &) override { return std::exchange(next, {}); }
    QString saveFile(const FileDialogRequest &) override { return {}; }
    MesBoxAnswer show(const QString &text, const QString &, MesBoxButtons, MesBoxIcon) override
    {
        shown << text;
        return MesBoxAnswer::Ok;
    }
    QStringList next;
    QStringList shown;
};

void startProgram()
{
    // Every benchmark calls this, but it runs only once per process, since QApplication allows a
    // single instance.
    static bool started = false;
    if (started)
        return;
    started = true;
    // These variables must be set before QApplication is made. The offscreen platform needs no
    // display, and XDG_CONFIG_HOME sends the settings into the temporary folder.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORLIN_INSTALL_REPORT_URL", QByteArray());
    const QString config = home().filePath(u"config"_s);
    QDir().mkpath(config + u"/Zantrel"_s);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    QFile ini(config + u"/Zantrel/Quorlin.ini"_s);
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[main]\ninstalled=45000\n");
    ini.close();

    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    TOFXParser::initOptions();
    InitQIFTargets();
    initSettingsModule();
    InitParsedTransactionView();
    initCSVParser();
}

// Browse with the file chosen, then the grid shown at its top and at its bottom; the input encoding and date order
// are the items named (empty: as the window starts).
void loadThroughWindow(benchmark::State &state, const QString &path, int rows, const QString &encoding,
                       const QString &dates)
{
    // Installed for the whole loop and removed after it, so every dialog that btBrowseClick raises
    // reaches answers.
    Answers answers;
    setFileDialogPresenter(&answers);
    setMessageBoxPresenter(&answers);
    double browseMs = 0;
    double gridMs = 0;
    for (auto _ : state) {
        auto window = std::make_unique<TfmMain>();
        if (!encoding.isEmpty())
            window->cbEncoding->setCurrentText(encoding);
        if (!dates.isEmpty())
            window->InputDateFormat->setCurrentText(dates);
        window->show();
        QApplication::processEvents(); // the first idle moment's dialog is cancelled

        QElapsedTimer timer;
        timer.start();
        // Queued just before Browse, so browse_ms covers all of btBrowseClick.
        answers.next = {path};
        window->btBrowseClick();
        browseMs += double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        QTableView *grid = window->grTransactions;
        // Scrolling to each end and grabbing the view forces the first and then the last rows to
        // be laid out and painted. processEvents lets queued layout run before each grab.
        grid->scrollToTop();
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid->grab());
        grid->scrollToBottom();
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid->grab());
        gridMs += double(timer.nsecsElapsed()) / 1e6;

        const QAbstractItemModel *model = grid->model();
        // With a known count, the window, the model and the last row's first cell must all agree:
        // for rows = 10000 that cell must read "10000". A negative rows skips this check.
        if (rows >= 0
            && (int(window->transactions.size()) != rows || model->rowCount() != rows
                || model->data(model->index(rows - 1, 0)).toString() != QString::number(rows)))
            state.SkipWithError("rows lost");
        if (window->transactions.empty())
            state.SkipWithError("no rows");
        // Any message, such as a load error, fails the run even if rows were loaded.
        if (!answers.shown.isEmpty())
            state.SkipWithError("a message was shown");
        state.counters["rows"] = double(window->transactions.size());
        // Deleting the window and finalizeTransactionModel run outside the timed part.
        state.PauseTiming();
        window.reset();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    setFileDialogPresenter(nullptr);
    setMessageBoxPresenter(nullptr);
    // Averages per iteration; with Iterations(1) they are the single run's times.
    state.counters["browse_ms"] = browseMs / double(state.iterations());
    state.counters["grid_ms"] = gridMs / double(state.iterations());
    state.counters["to_grid_ms"] = (browseMs + gridMs) / double(state.iterations());
    // KiB to MiB: 2097152 KiB gives 2048.
    state.counters["peak_MiB"] = double(peakKiB()) / 1024.0;
}

void WindowLoad(benchmark::State &state)
{
    startProgram();
    const int rows = int(state.range(0));
    loadThroughWindow(state, writeStatement(rows), rows, QString(), QString());
    state.SetItemsProcessed(state.iterations() * rows);
}

void WindowLoadFile(benchmark::State &state)
{
    startProgram();
    // -1 skips the row-count check, and empty encoding or dates leave the window's starting items.
    loadThroughWindow(state, qEnvironmentVariable("QUORLIN_BENCH_FILE"), -1,
                      qEnvironmentVariable("QUORLIN_BENCH_ENCODING"), qEnvironmentVariable("QUORLIN_BENCH_DATES"));
}

// The text road's steps without a window: read and decode, split, repair, detect, scan, post-process.
void TextRoadSteps(benchmark::State &state)
{
    startProgram();
    const int rows = int(state.range(0));
    const QString path = writeStatement(rows);
    double readMs = 0;
    double detectMs = 0;
    double scanMs = 0;
    double postMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Each step's time adds to its own counter, so the four counters split one load.
        textfile::TextFileLines read = readTextStatement(path, inputEncodingName(u"Western (ANSI)"_s));
        readMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        TLoadContext context = TLoadContext::fromDefaults();
        TCSVConfig conf;
        DetectCSVConfig(context, read.lines, u"m/d/y"_s, conf);
        detectMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        TParsedTransactionList list;
        QStringList header;
        ScanCSV(context, read.lines, conf, &header, u"statement.csv"_s, {}, {}, &list);
        scanMs += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        PostParseTransactions(context, list, false);
        postMs += double(timer.nsecsElapsed()) / 1e6;
        // Any count other than the rows written fails the run.
        if (int(list.size()) != rows)
            state.SkipWithError("rows lost");
        state.PauseTiming();
        // Freeing the list and the model runs outside the timed part.
        clearTransactionList(list);
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["read_ms"] = readMs / n;
    state.counters["detect_ms"] = detectMs / n;
    state.counters["scan_ms"] = scanMs / n;
    state.counters["postparse_ms"] = postMs / n;
}

// The Source tab: the list over the kept lines told that they are new, and drawn.
void SourceText(benchmark::State &state)
{
    startProgram();
    const int rows = int(state.range(0));
    // Read once, outside the loop, so only the view's work is timed.
    const QStringList lines = readTextStatement(writeStatement(rows), u"windows-1252"_s).lines;
    for (auto _ : state) {
        QListView view;
        view.setUniformItemSizes(true);
        // The model takes the address of lines, which outlives every view and model made in the
        // loop.
        TSourceLinesModel model(&lines);
        view.setModel(&model);
        view.show();
        model.linesReplaced();
        view.scrollToBottom();
        benchmark::DoNotOptimize(view.grab());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

// Iterations(1) runs each size exactly once, so each counter holds a single run.
BENCHMARK(SourceText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TextRoadSteps)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WindowLoadFile)->Unit(benchmark::kMillisecond)->Iterations(1);
