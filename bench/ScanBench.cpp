// Detection, scanning and OFX writing of generated statements: the time per row must stay flat as the size grows.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QStringList>

#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "formats/CSVParserScan.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Dates are m/d/2023 with the day kept to 1–28 so each one exists; the cents 10 + i % 90 always
// have two digits, every third row (i % 3 == 0) is positive and every fiftieth has a check number.
// Row i = 3 gives 4/4/2023,GROCER STORE 3,Card purchase 3,,13.13,1000.00.
QStringList statement(int rows)
{
    QStringList lines;
    lines.reserve(rows + 1);
    lines << u"Date,Description,Memo,Check Number,Amount,Balance"_s;
    for (int i = 0; i < rows; ++i) {
        const int month = 1 + i % 12;
        const int day = 1 + i % 28;
        const QString date = QString::number(month) + u'/' + QString::number(day) + u"/2023"_s;
        const QString amount = (i % 3 ? u"-"_s : QString()) + QString::number(10 + i % 990) + u"."_s
                               + QString::number(10 + i % 90);
        lines << date + u",GROCER STORE "_s + QString::number(i % 500) + u",Card purchase "_s + QString::number(i)
                     + u","_s + (i % 50 == 0 ? QString::number(1000 + i) : QString()) + u","_s + amount + u",1000.00"_s;
    }
    return lines;
}

// getrusage reports ru_maxrss in KiB on Linux, and it is the peak over the whole process, so a
// later, larger argument also carries what earlier runs reached.
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// An account block opens whenever a transaction's account differs from the one before, so
// transactions of one account split by another's give two blocks; the type header comes from the
// first account and the type footer from the last. An empty list gives only the OFX header and
// footer.
void writeOfx(const TParsedTransactionList &list, QStringList &out)
{
    const DecimalSeparatorScope dot(u'.');
    TOFXParser::AddOFXHeader(out, u"3000"_s);
    TParsedAccount *current = nullptr;
    for (const auto &t : list) {
        TParsedAccount *a = t->Account();
        if (!current)
            TOFXParser::AddAccountTypeHeader(out, *a);
        if (a != current) {
            if (current)
                TOFXParser::AddAccountFooter(out, *current);
            TOFXParser::AddAccountHeader(out, *a);
            current = a;
        }
        TOFXParser::AddTransaction(out, *t);
    }
    if (current) {
        TOFXParser::AddAccountFooter(out, *current);
        TOFXParser::AddAccountTypeFooter(out, *current);
    }
    TOFXParser::AddOFXFooter(out);
}

void DetectScanWrite(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    initCSVParser();
    TOFXParser::initOptions();
    const int rows = int(state.range(0));
    QStringList lines = statement(rows);
    NormalizeLines(lines);
    for (auto _ : state) {
        TCSVConfig config;
        DetectCSVConfig(lines, u"m/d/y"_s, config);
        TParsedTransactionList list;
        const int added = ScanCSV(lines, config, nullptr, u"bench.csv"_s, {}, {}, &list);
        QStringList ofx;
        writeOfx(list, ofx);
        benchmark::DoNotOptimize(ofx.size());
        if (added != rows)
            state.SkipWithError("rows lost");
        // Freeing the list and the model is kept out of the timed work, so the time covers
        // detection, scanning and writing only.
        state.PauseTiming();
        list.clear();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_MiB"] = double(peakKiB()) / 1024.0;
}

} // namespace

BENCHMARK(DetectScanWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
