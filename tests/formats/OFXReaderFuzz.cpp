// libFuzzer target for the OFX reader: any bytes as the lines of an OFX file, read into accounts and transactions
// and freed again. Built by tests/fuzz/CMakeLists.txt, run by tests/fuzz/tests.cmake.

#include <cstddef>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "formats/OFXParser.h"
#include "model/ParsedTransaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the receiver: one that keeps every transaction, one that drops them at once, and one
    // that stops the scan early; every road must end without a leak or double free.
    const uint8_t mode = data[0] % 3;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QStringList lines = text.split(u'\n');

    TParsedTransactionList adopted;
    int steps = 0;
    const TLoadCallback load = [mode, &steps](int loadmode, int) { return mode != 2 || loadmode != 1 || ++steps < 50; };
    const TImportItemCallback view = [mode, &adopted](std::unique_ptr<TParsedTransaction> T) {
        if (mode != 1)
            adopted.push_back(std::move(T));
    };
    const int count = TOFXParser::ParseStrings(lines, QString(), load, view);
    if (count < 0)
        __builtin_trap();

    if (!lines.isEmpty()) {
        (void)TOFXParser::OFXStrToDate(lines.first());
        (void)ConvertSpecialCharacters(lines.first());
    }
    adopted.clear();
    finalizeTransactionModel();
    return 0;
}
