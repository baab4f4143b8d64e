// Loading a statement workbook from .xls: a BIFF8 workbook stream of rows of date, payee (shared strings), amount
// and balance, read and turned into delimited text. Run with -DQUORLIN_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release.

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include <QByteArray>

#include "runtime/FormatSettings.h"
#include "spreadsheet/SheetCells.h"
#include "spreadsheet/XlsReader.h"

namespace {

// Little-endian, low byte first: le16(0x0809) gives the bytes 09 08, and le32 puts its low 16 bits
// first the same way.
QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}

QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

// A record is a 16-bit type, a 16-bit body length, then the body, so each record adds 4 bytes.
QByteArray rec(int type, const QByteArray &body)
{
    return le16(type) + le16(int(body.size())) + body;
}

QByteArray cell(int row, int col, int xf)
{
    return le16(row) + le16(col) + le16(xf);
}

// BIFF8 rows stop at 65,536; records past 8,224 bytes go on in CONTINUE records.
QByteArray statementStream(int rows)
{
    QByteArray globals = rec(0x00E0, QByteArray(20, '\0')) + rec(0x00E0, le16(0) + le16(14) + QByteArray(16, '\0'))
                         + rec(0x00E0, le16(0) + le16(4) + QByteArray(16, '\0'));
    // The string record opens with two 32-bit counts, rows and 1000, then each string as a 16-bit
    // length, a zero byte and its characters: "Payee 7, Inc" takes 3 + 12 = 15 bytes.
    QByteArray piece = le32(quint32(rows)) + le32(1000);
    int type = 0x00FC;
    for (int k = 0; k < 1000; ++k) {
        const QByteArray s = "Payee " + QByteArray::number(k) + ", Inc";
        if (piece.size() + 3 + s.size() > 8224) { // the next string starts a CONTINUE record
            globals += rec(type, piece);
            piece.clear();
            type = 0x003C;
        }
        piece += le16(int(s.size())) + char(0) + s;
    }
    globals += rec(type, piece);
    QByteArray sheet;
    for (int r = 0; r < rows; ++r) {
        double amount = -(r % 977) * 1.25;
        QByteArray number(8, '\0');
        std::memcpy(number.data(), &amount, 8);
        // Each row is four records; the two of type 0x027E carry an integer shifted left by two
        // with low bits set, so row 5 gives (44005 << 2) | 2 = 176022 and (5 << 2) | 3 = 23, while
        // the amount is the double's eight bytes as the host stores them.
        sheet += rec(0x027E, cell(r, 0, 1) + le32(quint32((44000 + r % 1000) << 2) | 2))
                 + rec(0x00FD, cell(r, 1, 0) + le32(quint32(r % 1000))) + rec(0x0203, cell(r, 2, 2) + number)
                 + rec(0x027E, cell(r, 3, 0) + le32(quint32(r << 2) | 3));
    }
    const QByteArray bof = rec(0x0809, le16(0x0600) + le16(5) + QByteArray(12, '\0'));
    const QByteArray sheetBof = rec(0x0809, le16(0x0600) + le16(0x10) + QByteArray(12, '\0'));
    const QByteArray eof = rec(0x000A, {});
    // The offset is where sheetBof starts: after the first record, the globals, the record it is
    // written into (4 header bytes and a 9-byte body of the offset, two zero bytes and three name
    // bytes) and the closing record.
    const qsizetype offset = bof.size() + globals.size() + 4 + 9 + eof.size();
    return bof + globals + rec(0x0085, le32(quint32(offset)) + char(0) + char(0) + QByteArray("\x01\x00S", 3)) + eof
           + sheetBof + sheet + eof;
}

void BM_XlsActiveSheetText(benchmark::State &state)
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    const QByteArray stream = statementStream(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<spreadsheet::SheetCell> cells;
        // A failed read stops the loop with the error, since every later iteration reads the same
        // stream.
        if (!spreadsheet::readBiffStream(stream, {}, cells).ok()) {
            state.SkipWithError("the stream does not read");
            break;
        }
        QString text;
        spreadsheet::delimitedText(cells, u',', qint64(1) << 30, text);
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XlsActiveSheetText)->Arg(10000)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
