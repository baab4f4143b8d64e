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

// Whether texts can be written in an encoding as they are: true when no character of a text would become "?".
class TEncodingFit
{
public:
    explicit TEncodingFit(const TTextEncoding &encoding);
    ~TEncodingFit();
    TEncodingFit(const TEncodingFit &) = delete;
    TEncodingFit &operator=(const TEncodingFit &) = delete;

    bool isValid() const;
    bool holds(QStringView text);

private:
    struct Impl;
    Impl *m_impl;
};

// Lines encoded as they come, so a long document is never held whole as text: each add takes the lines given so
// far (each followed by LF) and leaves the list empty. The bytes equal encodeLines of all the lines at once.
class TLineEncoder
{
public:
    explicit TLineEncoder(const TTextEncoding &encoding);
    ~TLineEncoder();
    TLineEncoder(const TLineEncoder &) = delete;
    TLineEncoder &operator=(const TLineEncoder &) = delete;

    bool isValid() const;
    void add(QStringList &lines);
    // A text whose lines each end with LF already, as add would take them; left empty, its capacity kept.
    void addText(QString &text);
    // The bytes encoded so far (lines still gathered into a piece are not yet among them).
    QByteArray takeEncoded();
    // Every byte, the last piece included.
    QByteArray take();

private:
    struct Impl;
    Impl *m_impl;
};
