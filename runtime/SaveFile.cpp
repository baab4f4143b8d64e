#include "SaveFile.h"

#include <QSaveFile>

namespace {

// A short write tells nothing of why; writing the rest makes the platform say it ("No space left on device").
bool writeAll(QSaveFile &file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace

TSaveResult saveFileBytes(const QString &path, const QByteArray &bytes, DirectWrite direct)
{
    TSaveResult result;
    QSaveFile file(path);
    // A folder that only lets its existing files be written (no temporary file beside them) still takes the save.
    file.setDirectWriteFallback(direct == DirectWrite::Allowed);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failedStep = TSaveResult::Step::Open;
        result.error = file.errorString();
        return result;
    }
    if (!writeAll(file, bytes)) {
        result.failedStep = TSaveResult::Step::Write;
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.failedStep = TSaveResult::Step::Commit;
        result.error = file.errorString();
    }
    return result;
}

TStreamedSave::TStreamedSave(const QString &path)
    : m_file(path)
{
    m_file.setDirectWriteFallback(true);
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_result.failedStep = TSaveResult::Step::Open;
        m_result.error = m_file.errorString();
    }
}

bool TStreamedSave::write(QByteArrayView bytes)
{
    if (!m_result.ok())
        return false;
    if (!writeAll(m_file, bytes)) {
        m_result.failedStep = TSaveResult::Step::Write;
        m_result.error = m_file.errorString();
        m_file.cancelWriting();
        return false;
    }
    return true;
}

TSaveResult TStreamedSave::finish()
{
    if (m_result.ok() && !m_file.commit()) {
        m_result.failedStep = TSaveResult::Step::Commit;
        m_result.error = m_file.errorString();
    }
    return m_result;
}
