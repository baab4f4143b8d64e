#include "CodePage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Names of code pages known to give one character for each byte whatever comes before it; the tables are still
// checked against the converters before they are used. UTF-8 would pass the checks below with U+FFFD for every
// high byte, so the name decides first.
bool isSingleByteName(const QString &name)
{
    static const QLatin1String prefixes[] = {QLatin1String("windows-125"), QLatin1String("cp125"),
                                             QLatin1String("ISO-8859-"), QLatin1String("latin1")};
    for (const QLatin1String &prefix : prefixes) {
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::unique_ptr<TSingleByteCodePage> buildCodePage(const QByteArray &name)
{
    const auto flags = QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;
    QStringDecoder decoder(name.constData(), flags);
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid() || !encoder.isValid())
        return nullptr;
    auto page = std::make_unique<TSingleByteCodePage>();
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString one = decoder.decode(QByteArrayView(&byte, 1));
        decoder.resetState();
        if (one.size() != 1 || one.at(0).isSurrogate())
            return nullptr;
        page->toUnicode[b] = one.at(0).unicode();
        all[b] = byte;
    }
    // The bytes in a row, either way round, must read as they do alone, and only the break bytes may make breaks:
    // the reader decodes a line at a time and the encoder a character at a time.
    const QString forward = decoder.decode(all);
    decoder.resetState();
    std::reverse(all.begin(), all.end());
    const QString backward = decoder.decode(all);
    if (forward.size() != 256 || backward.size() != 256)
        return nullptr;
    for (int b = 0; b < 256; ++b) {
        const char16_t c = page->toUnicode[b];
        if (forward.at(b).unicode() != c || backward.at(255 - b).unicode() != c)
            return nullptr;
        if ((c == u'\n' || c == u'\r' || b == '\n' || b == '\r') && c != b)
            return nullptr;
    }
    page->asciiAsAscii = true;
    for (int b = 0; b < 0x80; ++b)
        page->asciiAsAscii = page->asciiAsAscii && page->toUnicode[b] == b;
    // ICU writes its own substitute (0x1A) or a look-alike for a character the code page lacks: only a byte whose
    // character comes back from it is kept, the rest is written as "?".
    page->fromUnicode.fill('?');
    for (int b = 0; b < 256; ++b) {
        const QChar c(page->toUnicode[b]);
        const QByteArray bytes = encoder.encode(QStringView(&c, 1));
        encoder.resetState();
        if (bytes.size() == 1 && uchar(bytes.at(0)) == b)
            page->fromUnicode[c.unicode()] = bytes.at(0);
    }
    return page;
}

} // namespace

const TSingleByteCodePage *singleByteCodePage(const QString &name)
{
    if (!isSingleByteName(name))
        return nullptr;
    static std::mutex mutex;
    static std::map<QByteArray, std::unique_ptr<TSingleByteCodePage>> pages;
    const QByteArray key = name.toLatin1();
    const std::lock_guard lock(mutex);
    auto it = pages.find(key);
    if (it == pages.end())
        it = pages.emplace(key, buildCodePage(key)).first;
    return it->second.get();
}
