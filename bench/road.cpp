// The whole road of one statement file, phase by phase: bytes in, lines, layout, rows, OFX bytes out.
// usage: bench_road FILE [ENCODING] [DATEORDER]
#include <cstdio>

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include "formats/CSVParser.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/FormatSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

long peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

void writeOfx(TParsedTransactionList &list, QStringList &out)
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [ENCODING] [DATEORDER]\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QByteArray encoding = argc > 2 ? QByteArray(argv[2]) : QByteArray("windows-1252");
    const QString order = argc > 3 ? QString::fromLatin1(argv[3]) : u"m/d/y"_s;

    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    TDateHelper::initialize();
    initCSVParser();
    TOFXParser::initOptions();

    QElapsedTimer all;
    all.start();
    QElapsedTimer t;
    auto phase = [&](const char *name) {
        std::printf("%-10s %8.3f s\n", name, double(t.nsecsElapsed()) / 1e9);
        t.restart();
    };
    t.start();

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QByteArray bytes = f.readAll();
    phase("read");
    QStringDecoder dec(encoding.constData());
    QString text = dec.decode(bytes);
    bytes = {};
    phase("decode");
    QStringList lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line.toString());
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    text = QString();
    phase("split");
    NormalizeLines(lines);
    TrimStrings(lines);
    phase("repair");
    TCSVConfig config;
    DetectCSVConfig(lines, order, config);
    phase("detect");
    TParsedTransactionList list;
    const int added = ScanCSV(lines, config, nullptr, u"bench.csv"_s, {}, {}, &list);
    phase("scan");
    QStringList ofx;
    writeOfx(list, ofx);
    phase("write");
    QString joined = ofx.join(u'\n') + u'\n';
    ofx = {};
    QStringEncoder enc(encoding.constData());
    QByteArray out = enc.encode(joined);
    joined = QString();
    phase("encode");
    QFile o(u"/dev/null"_s);
    if (!o.open(QIODevice::WriteOnly) || o.write(out) != out.size())
        return 1;
    phase("save");
    std::printf("rows %d, OFX %lld bytes, total %.3f s, peak %ld MiB\n", added, (long long)out.size(),
                double(all.nsecsElapsed()) / 1e9, peakMiB());
    clearTransactionList(list);
    return 0;
}
