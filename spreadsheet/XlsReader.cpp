#include "XlsReader.h"

#include <mutex>

#include <QFile>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include "NumberFormat.h"

using namespace Qt::Literals::StringLiterals;

namespace spreadsheet {

namespace {

constexpr quint16 recordBof = 0x0809;
constexpr quint16 recordEof = 0x000A;
constexpr quint16 recordFilePass = 0x002F;
constexpr quint16 recordWindow1 = 0x003D;

template <typename T>
struct GObjectRef
{
    T *ptr = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T *p)
        : ptr(p)
    {
    }
    ~GObjectRef()
    {
        if (ptr)
            g_object_unref(ptr);
    }
    GObjectRef(const GObjectRef &) = delete;
    GObjectRef &operator=(const GObjectRef &) = delete;
};

struct FreexlHandle
{
    const void *handle = nullptr;
    ~FreexlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

quint16 le16(const guint8 *p)
{
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

GsfInfile *openContainer(const QString &path, GObjectRef<GsfInput> &input)
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    GError *error = nullptr;
    input.ptr = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (error)
        g_error_free(error);
    if (!input.ptr)
        return nullptr;
    error = nullptr;
    GsfInfile *infile = gsf_infile_msole_new(input.ptr, &error);
    if (error)
        g_error_free(error);
    return infile;
}

bool hasStream(const QString &path, const char *name)
{
    GObjectRef<GsfInput> input;
    GObjectRef<GsfInfile> infile(openContainer(path, input));
    if (!infile.ptr)
        return false;
    GObjectRef<GsfInput> stream(gsf_infile_child_by_name(infile.ptr, name));
    return stream.ptr != nullptr;
}

WorkbookFailure failureOf(int rc)
{
    switch (rc) {
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return WorkbookFailure::Unsupported;
    case FREEXL_FILE_NOT_FOUND:
        return WorkbookFailure::CannotRead;
    default:
        return WorkbookFailure::Damaged;
    }
}

} // namespace

int xlsActiveTab(const QString &path)
{
    GObjectRef<GsfInput> input;
    GObjectRef<GsfInfile> infile(openContainer(path, input));
    if (!infile.ptr)
        return -1;
    GObjectRef<GsfInput> stream(gsf_infile_child_by_name(infile.ptr, "Workbook"));
    if (!stream.ptr)
        stream.ptr = gsf_infile_child_by_name(infile.ptr, "Book"); // BIFF5
    if (!stream.ptr)
        return -1;
    // Records of the workbook globals: type and length, 2 bytes each, then the data. WINDOW1 holds
    // xWn, yWn, dxWn, dyWn, grbit, itabCur, ...: the selected tab at offset 10.
    bool first = true;
    for (;;) {
        const guint8 *header = gsf_input_read(stream.ptr, 4, nullptr);
        if (!header)
            return -1;
        const quint16 type = le16(header);
        const quint16 length = le16(header + 2);
        if (first && type != recordBof && type != 0x0409 && type != 0x0209 && type != 0x0009)
            return -1;
        first = false;
        if (type == recordEof || type == recordFilePass)
            return -1;
        if (type == recordWindow1 && length >= 12) {
            const guint8 *data = gsf_input_read(stream.ptr, length, nullptr);
            return data ? le16(data + 10) : -1;
        }
        if (length > 0 && gsf_input_seek(stream.ptr, length, G_SEEK_CUR))
            return -1;
    }
}

ReadOutcome readXlsCells(const QString &path, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    cells.clear();
    FreexlHandle xls;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        // An encrypted .xlsx is an OLE2 container with an "EncryptedPackage" stream and no workbook stream.
        if (rc == FREEXL_BIFF_WORKBOOK_NOT_FOUND && hasStream(path, "EncryptedPackage"))
            return failed(WorkbookFailure::Encrypted, u"encrypted OOXML package"_s);
        return failed(failureOf(rc), u"FreeXL cannot open the workbook (%1)"_s.arg(rc));
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failed(WorkbookFailure::Encrypted, u"password-protected workbook"_s);
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        return failed(WorkbookFailure::Damaged, u"no sheet list"_s);
    if (sheetCount == 0)
        return {};
    const int tab = xlsActiveTab(path);
    const unsigned short sheet = tab >= 0 && static_cast<unsigned int>(tab) < sheetCount ? tab : 0;
    if (freexl_select_active_worksheet(xls.handle, sheet) != FREEXL_OK)
        return failed(WorkbookFailure::Damaged, u"cannot select sheet %1"_s.arg(sheet));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return failed(WorkbookFailure::Damaged, u"no sheet dimensions"_s);
    if (rows > maxSheetRows || columns > maxSheetColumns)
        return failed(WorkbookFailure::TooLarge, u"sheet dimensions outside the sheet"_s);
    UsedRangeGuard guard(limits.maxCells);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell {};
            rc = freexl_get_cell_value(xls.handle, r, c, &cell);
            if (rc != FREEXL_OK) {
                cells.clear();
                return failed(WorkbookFailure::Damaged, u"bad cell at row %1 column %2 (%3)"_s.arg(r).arg(c).arg(rc));
            }
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = formatGeneral(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
                break;
            default:
                break;
            }
            if (text.isEmpty())
                continue;
            if (!guard.add(r, c)) {
                cells.clear();
                return failed(WorkbookFailure::TooLarge, u"used range past the cell cap"_s);
            }
            cells.push_back({r, c, std::move(text)});
        }
    }
    return {};
}

} // namespace spreadsheet
