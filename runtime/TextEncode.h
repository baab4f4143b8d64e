#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A text encoding to write: the converter's name ("windows-1252", "UTF-8", ...) and whether the file begins with the
// byte-order mark. Only UTF-8 writes a mark.
struct TTextEncoding
{
    QString name;
    bool byteOrderMark = false;
};

// The platform's ANSI code page of the run-time's text services; no locale here names another.
TTextEncoding ansiTextEncoding();

// Every line followed by LF, in the given encoding. A character the code page lacks (or maps only to a look-alike)
// becomes "?". Nothing when the encoding's name is unknown.
std::optional<QByteArray> encodeLines(const QStringList &lines, const TTextEncoding &encoding);
