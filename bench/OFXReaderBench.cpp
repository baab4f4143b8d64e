// Reading one large OFX statement: the scanner takes a constant number of steps per tag, so the read must stay
// linear in the number of transactions, with the document in lines as banks write it and on one line as some do.

#include <benchmark/benchmark.h>

#include "formats/OFXParser.h"
#include "model/ParsedTransaction.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList statementLines(qint64 count)
{
    QStringList lines{u"OFXHEADER:100"_s,
                      u"DATA:OFXSGML"_s,
                      QString(),
                      u"<OFX>"_s,
                      u"<BANKMSGSRSV1><STMTTRNRS>"_s,
                      u"<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>122000661<ACCTID>12345678<ACCTTYPE>CHECKING"_s,
                      u"</BANKACCTFROM><BANKTRANLIST><DTSTART>20200101<DTEND>20241231"_s};
    for (qint64 i = 0; i < count; ++i) {
        lines.append(u"<STMTTRN>"_s);
        lines.append(u"<TRNTYPE>DEBIT"_s);
        lines.append(u"<DTPOSTED>2024"_s + QString::number(101 + i % 1100).rightJustified(4, u'0')
                     + u"130000.000[-5:EST]"_s);
        lines.append(u"<TRNAMT>-"_s + QString::number(12 + i % 100) + u".34"_s);
        lines.append(u"<FITID>R"_s + QString::number(i));
        lines.append(u"<NAME>Smith &amp; Sons Hardware "_s + QString::number(i % 500));
        lines.append(u"<MEMO>Card purchase at store number "_s + QString::number(i % 1000));
        lines.append(u"</STMTTRN>"_s);
    }
    lines.append(u"</BANKTRANLIST><LEDGERBAL><BALAMT>1500.25<DTASOF>20241231</LEDGERBAL>"_s);
    lines.append(u"</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"_s);
    return lines;
}

void BM_ReadStatement(benchmark::State &state)
{
    QStringList lines = statementLines(state.range(0));
    if (state.range(1) != 0)
        lines = QStringList{lines.join(QString())}; // the whole document on one line
    for (auto _ : state) {
        const int count = TOFXParser::ParseStrings(lines, u"big.ofx"_s, {}, {});
        benchmark::DoNotOptimize(count);
        state.PauseTiming();
        finalizeTransactionModel();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadStatement)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
