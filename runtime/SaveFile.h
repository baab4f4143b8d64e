#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// What became of a save: ok, or which step failed and the platform's reason.
struct TSaveResult
{
    enum class Step { None, Open, Write, Commit };

    Step failedStep = Step::None;
    QString error;

    bool ok() const { return failedStep == Step::None; }
};

// Whether a file whose folder takes no temporary file may be written in place, where a failure halfway would leave
// it cut short.
enum class DirectWrite { Allowed, Refused };

// Writes the bytes to path, replacing an existing file: whole or not at all. The bytes go to a temporary file
// beside the target that then takes its place; where no file can be made in that folder but the target itself
// can be written, they are written to it directly unless that is refused.
TSaveResult saveFileBytes(const QString &path, const QByteArray &bytes, DirectWrite direct = DirectWrite::Allowed);

// saveFileBytes for bytes that come piece by piece, so that a large file is never held whole: the file is opened
// at once, written as the pieces come and put in place by finish; whole or not at all as well.
class TStreamedSave
{
public:
    explicit TStreamedSave(const QString &path);
    // False once a step has failed; the pieces after it are dropped.
    bool write(QByteArrayView bytes);
    TSaveResult finish();

private:
    QSaveFile m_file;
    TSaveResult m_result;
};
