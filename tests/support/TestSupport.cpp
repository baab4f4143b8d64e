#include "TestSupport.h"

#include <QFile>

#include "runtime/FormatSettings.h"

namespace testsupport {

QString dataPath(const QString &relative)
{
    return QStringLiteral(QUORLIN_TEST_DATA_DIR "/") + relative;
}

QByteArray readData(const QString &relative)
{
    QFile f(dataPath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void useUsFormatSettings()
{
    InitFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
}

void useGermanFormatSettings()
{
    InitFormatSettings(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace testsupport
