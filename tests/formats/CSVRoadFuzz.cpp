// libFuzzer target for the road of a delimited statement: any bytes read as UTF-8 and as windows-1252, the lines
// repaired, the layout detected, the rows scanned and the OFX written, then freed again. Built by
// tests/fuzz/CMakeLists.txt, run by tests/fuzz/tests.cmake, whose timeout fails a slow input.

#include <cstddef>
#include <cstdint>

#include <QByteArrayView>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "OfxDocument.h"
#include "formats/CSVParser.h"
#include "formats/CSVParserLayout.h"
#include "formats/CSVParserScan.h"
#include "formats/OFXParser.h"
#include "model/DateHelper.h"
#include "model/ParsedTransaction.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"
#include "runtime/RtlText.h"
#include "runtime/TextFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString dateOrders[] = {u"m/d/y"_s, u"d/m/y"_s, u"y/m/d"_s};

// One file as the window loads and converts it, each module started afresh as at program start.
void convert(QByteArrayView bytes, const QString &encoding, const QLocale &locale, const QString &dateOrder)
{
    // the road decodes and splits in one pass; it must give what decoding and splitting in turn give
    QStringList lines;
    const textfile::TextFileFailure failure = textfile::decodeLines(bytes, encoding, lines);
    QString text;
    if (textfile::decodeText(bytes, encoding, text) != failure)
        __builtin_trap();
    if (failure != textfile::TextFileFailure::None)
        return; // the window reports the file as unreadable in that encoding
    if (rtl::splitLines(text) != lines)
        __builtin_trap();
    InitFormatSettings(locale);
    TDateHelper::initialize();
    initCSVParser();
    TOFXParser::initOptions();

    NormalizeLines(lines);
    TrimStrings(lines);
    TCSVConfig config;
    DetectCSVConfig(lines, dateOrder, config);
    TParsedTransactionList list;
    QStringList names;
    const int added = ScanCSV(lines, config, &names, u"fuzz.csv"_s, {}, {}, &list);
    if (added != int(list.size()))
        __builtin_trap();
    const QStringList ofx = testsupport::writeOfxDocument(list);
    if (ofx.isEmpty())
        __builtin_trap();
    list.clear(); // the transactions first, then the accounts that list them
    finalizeTransactionModel();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool fixedClock = [] {
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0); // a failing input replays the same way
        return true;
    }();
    (void)fixedClock;

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every date order meets both readings as the inputs' sizes vary; a decimal comma comes with the ANSI one.
    convert(bytes, u"UTF-8"_s, QLocale(QLocale::English, QLocale::UnitedStates), dateOrders[size % 3]);
    convert(bytes, textfile::ansiCodePageName(), QLocale(QLocale::German, QLocale::Germany),
            dateOrders[(size + 1) % 3]);
    return 0;
}
