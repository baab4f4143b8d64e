#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "TestSupport.h"
#include "formats/CSVParser.h"
#include "model/DateHelper.h"
#include "runtime/Clock.h"
#include "runtime/FormatSettings.h"

// Every statement test starts as the first file after program start: a fixed clock (15 June 2024), US settings,
// fresh date and delimited-text modules.
class StatementFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)), 0);
        testsupport::useUsFormatSettings();
        TDateHelper::initialize();
        initCSVParser();
    }
};

namespace corpus {

// The rows of a tab-separated table in tests/data/statements, without its first line (the column names), blank
// lines and "#" comments.
inline QStringList tableRows(const QString &name)
{
    QStringList rows;
    const QString text = QString::fromUtf8(testsupport::readData(QStringLiteral("statements/") + name));
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty() && !line.startsWith(u'#'))
            rows << line;
    }
    return rows;
}

// The lines of a corpus statement as the main window hands them to detection: decoded, split, joined where quotes
// run on, blank lines at the top dropped.
inline QStringList loadStatement(const QString &file, const QString &encoding)
{
    const QByteArray bytes = testsupport::readData(QStringLiteral("statements/") + file);
    QStringDecoder decoder(encoding.toLatin1().constData());
    EXPECT_TRUE(decoder.isValid()) << encoding.toStdString();
    QString text = decoder(bytes);
    EXPECT_FALSE(decoder.hasError()) << file.toStdString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    NormalizeLines(lines);
    TrimStrings(lines);
    return lines;
}

} // namespace corpus
