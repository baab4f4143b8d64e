#include "SaveFile.h"

#include <QSaveFile>

TSaveResult saveFileBytes(const QString &path, const QByteArray &bytes)
{
    TSaveResult result;
    QSaveFile file(path);
    // A folder that only lets its existing files be written (no temporary file beside them) still takes the save.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly)) {
        result.failedStep = TSaveResult::Step::Open;
        result.error = file.errorString();
        return result;
    }
    if (file.write(bytes) != bytes.size()) {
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
