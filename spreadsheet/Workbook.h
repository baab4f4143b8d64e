#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

// A workbook's active sheet as delimited text: what the loading road and the IIF export read from `.xls`, `.xlsx`
// and `.xlsm` files. The format is told by content (an OLE2 container or a zip), never by the file name.
namespace spreadsheet {

enum class WorkbookFailure {
    None,
    CannotRead,      // the file is missing or unreadable
    UnknownFormat,   // neither an OLE2 container nor a zip: a text file named ".xls", an empty file
    Unsupported,     // a zip or OLE2 file that holds no BIFF or OOXML workbook: ".xlsb", ".ods", a Word file
    Encrypted,       // a password-protected workbook
    Damaged,         // a broken zip, bad XML, a missing part, a truncated BIFF stream
    TooLarge,        // a zip entry inflating past the cap, a used range past the cell cap or the sheet bounds, a cell's
                     // text or the sheet's past their caps
    UnknownEncoding, // the asked text encoding has no converter
};

// Caps on what an untrusted workbook may cost.
struct WorkbookLimits
{
    qint64 maxEntryBytes = qint64(256) * 1024 * 1024; // inflated size of one zip entry, counted while reading
    qint64 maxCells = 20'000'000;                     // rows x columns of the used range
    qint64 maxFileBytes = qint64(1024) * 1024 * 1024; // the workbook file itself
    // The sheet's delimited text in UTF-16 bytes, every cell counted at each place it fills: one shared string in
    // many cells fills memory many times. A statement of 1M rows of 100 characters is 200 MB.
    qint64 maxTextBytes = qint64(512) * 1024 * 1024;
    // The text of one cell in UTF-16 bytes, counted while it inflates: 16 times the 32,767 characters Excel lets a
    // cell hold, and no shared string grows past it.
    qint64 maxCellBytes = qint64(1024) * 1024;
    // Merged areas kept to drop the values they hide: one for every row of a full sheet, more than any real sheet
    // has. An area repeated at once counts once.
    qint64 maxMergedAreas = 1048576;
    // Number format codes parsed for the cells that show them: a spreadsheet program keeps some 250, and a parsed
    // code of 255 characters can take kilobytes.
    int maxNumberFormats = 1000;
};

struct SheetText
{
    WorkbookFailure failure = WorkbookFailure::None;
    QString detail; // what failed, for a log or a test; never shown as is
    QString text;   // one line per row, each ended by LF; empty for an empty sheet
    bool ok() const { return failure == WorkbookFailure::None; }
};

struct SheetLines
{
    WorkbookFailure failure = WorkbookFailure::None;
    QString detail;
    QStringList lines;
    bool ok() const { return failure == WorkbookFailure::None; }
};

struct SheetNames
{
    WorkbookFailure failure = WorkbookFailure::None;
    QString detail;
    QStringList names; // the worksheets in workbook order; chart and macro sheets, which hold no cells, are left out
    int active = -1;   // the index in `names` of the sheet readActiveSheetLines reads; -1 when there is none
    bool ok() const { return failure == WorkbookFailure::None; }
};

struct SheetBytes
{
    WorkbookFailure failure = WorkbookFailure::None;
    QString detail;
    QByteArray bytes;
    bool ok() const { return failure == WorkbookFailure::None; }
};

// The active sheet of the workbook at `path`, rows from 1 to the last row holding a value and columns from A to
// the last column holding a value, every cell as its number format shows it, a cell holding the delimiter, a
// double quote, CR or LF in double quotes with inner quotes doubled. Separators and the short-date order come from
// FormatSettings() at the time of the call.
SheetText readActiveSheetText(const QString &path, QChar delimiter, const WorkbookLimits &limits = {});

// The same text cut into lines as rtl::splitLines cuts it (a line break in a quoted cell ends a line too), made row
// by row while the cells are let go: the text is never held whole beside its lines.
SheetLines readActiveSheetLines(const QString &path, QChar delimiter, const WorkbookLimits &limits = {});

// The worksheets of the workbook at `path`, for a caller that reads them one by one.
SheetNames readSheetNames(const QString &path, const WorkbookLimits &limits = {});

// The lines of the worksheet at `index` of SheetNames::names, as readActiveSheetLines gives the active one. An index
// past the list fails as Unsupported.
SheetLines readSheetLines(const QString &path, int index, QChar delimiter, const WorkbookLimits &limits = {});

// The same text encoded as asked ("UTF-8" without byte-order mark, "windows-1252", ...); a character the encoding
// lacks becomes "?".
SheetBytes exportActiveSheet(const QString &path, QChar delimiter, const QString &encodingName,
                             const WorkbookLimits &limits = {});

// The OOXML (.xlsx, .xlsm) road on the bytes of a zip, for callers that hold the file in memory and for fuzzing.
SheetText readOoxmlSheetText(QByteArrayView zipBytes, QChar delimiter, const WorkbookLimits &limits = {});

// Text in the named encoding with every character it cannot hold written as "?"; false for an unknown name.
bool encodeText(const QString &text, const QString &encodingName, QByteArray &out);

} // namespace spreadsheet
