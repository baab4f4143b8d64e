#include "XlsReader.h"

#include <chrono>
#include <cstring>
#include <mutex>

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

namespace {

ReadOutcome readWithFreexl(const QByteArray &name, int tab, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    cells.clear();
    FreexlHandle xls;
    int rc = freexl_open(name.constData(), &xls.handle);
    if (rc != FREEXL_OK)
        return failed(failureOf(rc), u"FreeXL cannot open the workbook (%1)"_s.arg(rc));
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failed(WorkbookFailure::Encrypted, u"password-protected workbook"_s);
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        return failed(WorkbookFailure::Damaged, u"no sheet list"_s);
    if (sheetCount == 0)
        return {};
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


#ifdef Q_OS_UNIX
// FreeXL 1.0.6 over-reads a stack buffer on some damaged string records (a READ of 43 KB seen under
// AddressSanitizer with a few flipped bytes in a valid file). It therefore runs in a child process: a damaged file
// then ends that process, never the program. The child sends its outcome and cells through a pipe:
// failure (int32), detail, then per cell row, column (uint32 each) and its UTF-8 text, each text with its length.

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void putU32(QByteArray &out, quint32 v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

bool getU32(const QByteArray &in, qsizetype &pos, quint32 &v)
{
    if (pos + 4 > in.size())
        return false;
    std::memcpy(&v, in.constData() + pos, 4);
    pos += 4;
    return true;
}

bool getText(const QByteArray &in, qsizetype &pos, QString &text)
{
    quint32 len = 0;
    if (!getU32(in, pos, len) || pos + qsizetype(len) > in.size())
        return false;
    text = QString::fromUtf8(in.constData() + pos, len);
    pos += len;
    return true;
}

[[noreturn]] void childMain(int fd, const QByteArray &name, int tab, const WorkbookLimits &limits)
{
    // What the child might print as it fails (a sanitizer's report in a test build) is not the program's output.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);
    std::vector<SheetCell> cells;
    const ReadOutcome r = readWithFreexl(name, tab, limits, cells);
    QByteArray out;
    putU32(out, static_cast<quint32>(r.failure));
    const QByteArray detail = r.detail.toUtf8();
    putU32(out, static_cast<quint32>(detail.size()));
    out += detail;
    bool ok = true;
    for (const auto &c : cells) {
        const QByteArray text = c.text.toUtf8();
        putU32(out, c.row);
        putU32(out, c.col);
        putU32(out, static_cast<quint32>(text.size()));
        out += text;
        if (out.size() > 1024 * 1024) {
            ok = ok && writeAll(fd, out.constData(), static_cast<size_t>(out.size()));
            out.clear();
        }
    }
    ok = ok && writeAll(fd, out.constData(), static_cast<size_t>(out.size()));
    ::close(fd);
    ::_exit(ok ? 0 : 3);
}

ReadOutcome readIsolated(const QByteArray &name, int tab, const WorkbookLimits &limits,
                         std::vector<SheetCell> &cells)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return readWithFreexl(name, tab, limits, cells);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return readWithFreexl(name, tab, limits, cells);
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(fds[1], name, tab, limits);
    }
    ::close(fds[1]);
    // A child that hangs is stopped after two minutes: BIFF sheets hold at most 65,536 x 256 cells.
    const qint64 maxBytes = limits.maxTextChars * 3 + limits.maxCells * 12 + 4096;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    QByteArray in;
    bool overrun = false;
    char buf[64 * 1024];
    for (;;) {
        pollfd p {fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (std::chrono::steady_clock::now() > deadline || ready < 0) {
            overrun = true;
            break;
        }
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        in.append(buf, n);
        if (in.size() > maxBytes) {
            overrun = true;
            break;
        }
    }
    ::close(fds[0]);
    if (overrun)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (overrun || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return failed(WorkbookFailure::Damaged, u"the .xls reader stopped on damaged data"_s);

    qsizetype pos = 0;
    quint32 failure = 0;
    QString detail;
    if (!getU32(in, pos, failure) || !getText(in, pos, detail) || failure > quint32(WorkbookFailure::UnknownEncoding))
        return failed(WorkbookFailure::Damaged, u"the .xls reader stopped on damaged data"_s);
    if (failure != 0)
        return failed(static_cast<WorkbookFailure>(failure), detail);
    while (pos < in.size()) {
        SheetCell c;
        if (!getU32(in, pos, c.row) || !getU32(in, pos, c.col) || !getText(in, pos, c.text)) {
            cells.clear();
            return failed(WorkbookFailure::Damaged, u"the .xls reader stopped on damaged data"_s);
        }
        cells.push_back(std::move(c));
    }
    return {};
}
#else
ReadOutcome readIsolated(const QByteArray &name, int tab, const WorkbookLimits &limits,
                         std::vector<SheetCell> &cells)
{
    return readWithFreexl(name, tab, limits, cells);
}
#endif

} // namespace

ReadOutcome readXlsCells(const QString &path, const WorkbookLimits &limits, std::vector<SheetCell> &cells)
{
    cells.clear();
    const int tab = xlsActiveTab(path);
    ReadOutcome r = readIsolated(QFile::encodeName(path), tab, limits, cells);
    // An encrypted .xlsx is an OLE2 container with an "EncryptedPackage" stream and no workbook stream.
    if (r.failure == WorkbookFailure::Unsupported && hasStream(path, "EncryptedPackage"))
        return failed(WorkbookFailure::Encrypted, u"encrypted OOXML package"_s);
    return r;
}

} // namespace spreadsheet
