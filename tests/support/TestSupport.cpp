/*
 * File helpers for tests, plus two locale presets for the process-wide format settings.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include "runtime/FormatSettings.h"

namespace testsupport {

QString dataPath(const QString &relative)
{
    // QUORLIN_TEST_DATA_DIR must be a string literal, pasted next to "/" at compile time, so the
    // build fixes the directory.
    return QStringLiteral(QUORLIN_TEST_DATA_DIR "/") + relative;
}

QByteArray readData(const QString &relative)
{
    QFile f(dataPath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Short writes and failed flushes also count as failure, reported through GoogleTest without
    // aborting the test.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    return true;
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
