#pragma once

#include <utility>

#include <QString>

// What a file-level operation says when it is done: nothing failed, or what failed and why. The same shape as a
// workbook's result, for the files that hold no workbook (settings, OFX statements).
enum class FileFailure {
    None,
    CannotRead,  // missing, a folder, or unreadable
    CannotWrite, // the folder or the file refuses the write
    Damaged,     // read, but its bytes are not of the kind the file holds (binary where text should be)
};

struct FileResult
{
    FileFailure failure = FileFailure::None;
    QString detail; // what failed, in words; empty on success

    bool ok() const { return failure == FileFailure::None; }
    static FileResult fail(FileFailure failure, QString detail) { return {failure, std::move(detail)}; }
    // Keeps the first failure of a series of operations.
    void keepFirst(FileResult next)
    {
        if (ok())
            *this = std::move(next);
    }
};
