// .xls (BIFF) through FreeXL. FreeXL keeps every cell of every sheet in memory, so the
// sheets' declared sizes are checked with a quick first pass before the full read.
//
// FreeXL reads out of bounds on some damaged files (found by fuzzing: a string record
// whose length runs past its buffer). A workbook from outside is therefore read in a child
// process with limits on time and memory; what it found comes back through a pipe, and a
// child that dies or overruns is a refused file, never a crash of the program.
#include "reports/workbook.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <freexl.h>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "reports/answervalues.h"

namespace zemtal::reports {

namespace {

// Closes the FreeXL handle when the object leaves scope, so every early return in readDirect
// releases it. out() gives the open call the slot to fill.
class Handle {
public:
    ~Handle() {
        if (handle_) freexl_close(handle_);
    }
    const void** out() { return &handle_; }
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

// Turns FreeXL's open codes into the reason sentence; any code not listed is reported with its
// number.
QString freexlError(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("the workbook needs more memory than is allowed");
    default:
        return QStringLiteral("the file is not a workbook that can be read (FreeXL error %1)").arg(code);
    }
}

// The index of the sheet with this name (any case), or -1.
int findSheet(const void* handle, const QString& sheetName, bool* any) {
    // *any tells the caller whether the workbook has sheets at all, so an empty workbook is told
    // apart from a missing name. It is left untouched when the count cannot be read, which is why
    // the caller starts it at false.
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return -1;
    *any = count > 0;
    // FreeXL takes the index as an unsigned short, so at most 65535 sheets are looked at. The
    // first name equal to the wanted one, without regard to case, wins.
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name) continue;
        if (QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

SheetRead readDirect(const QString& path, const QString& sheetName, int rows, int columns,
                     const WorkbookLimits& limits) {
    // In this file readDirect is called only from runChild. The size check comes first, so a huge
    // file is refused before FreeXL touches it.
    if (SheetRead refused = checkWorkbookFile(path, limits); !refused.ok()) return refused;
    const QByteArray name = QFile::encodeName(path);

    // First pass: the sheets and their declared sizes, without the cells.
    {
        // freexl_open_info gives the sheets and their declared sizes without the cells, so the
        // total can be checked before freexl_open loads every cell.
        Handle probe;
        const int rc = freexl_open_info(name.constData(), probe.out());
        if (rc != FREEXL_OK) return sheetFailure(WorkbookFailure::NotWorkbook, path, freexlError(rc));
        unsigned int crypted = 0;
        if (freexl_get_info(probe.get(), FREEXL_BIFF_PASSWORD, &crypted) == FREEXL_OK &&
            crypted == FREEXL_BIFF_OBFUSCATED)
            return sheetFailure(WorkbookFailure::Encrypted, path,
                                QStringLiteral("the workbook is protected with a password"));
        unsigned int count = 0;
        freexl_get_info(probe.get(), FREEXL_BIFF_SHEET_COUNT, &count);
        qint64 cells = 0;
        // Declared rows times columns are summed over every sheet, not only the wanted one,
        // because the full open keeps them all. Two sheets of 1000 x 1000 give 2,000,000 cells,
        // which the default limit still allows.
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            if (freexl_select_active_worksheet(probe.get(), (unsigned short)i) != FREEXL_OK) continue;
            unsigned int r = 0;
            unsigned short c = 0;
            if (freexl_worksheet_dimensions(probe.get(), &r, &c) == FREEXL_OK) cells += qint64(r) * c;
        }
        if (cells > limits.maxXlsCells)
            return sheetFailure(
                WorkbookFailure::TooLarge, path,
                QStringLiteral("its sheets declare %1 cells, more than a workbook form can hold").arg(cells));
    }

    // The probe handle was closed at the end of the block above, before this full open.
    Handle xls;
    const int rc = freexl_open(name.constData(), xls.out());
    if (rc != FREEXL_OK) return sheetFailure(WorkbookFailure::Malformed, path, freexlError(rc));
    bool any = false;
    const int index = findSheet(xls.get(), sheetName, &any);
    // any is false both for a workbook with no sheets and for one whose sheet count could not be
    // read.
    if (!any)
        return sheetFailure(WorkbookFailure::NotWorkbook, path, QStringLiteral("the workbook has no sheets"));
    if (index < 0)
        return sheetFailure(WorkbookFailure::SheetMissing, path,
                            QStringLiteral("the workbook has no sheet named %1").arg(sheetName));
    if (freexl_select_active_worksheet(xls.get(), (unsigned short)index) != FREEXL_OK)
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the sheet %1 cannot be read").arg(sheetName));
    unsigned int sheetRows = 0;
    unsigned short sheetColumns = 0;
    if (freexl_worksheet_dimensions(xls.get(), &sheetRows, &sheetColumns) != FREEXL_OK)
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the sheet %1 cannot be read").arg(sheetName));

    SheetRead out;
    // The grid always has the requested size. Only the part that overlaps the sheet's declared
    // dimensions is filled; FreeXL counts from 0 and the grid from 1.
    out.cells = CellGrid(rows, columns);
    for (unsigned int r = 0; r < sheetRows && int(r) < rows; ++r) {
        for (unsigned short c = 0; c < sheetColumns && int(c) < columns; ++c) {
            FreeXL_CellValue v;
            // A cell FreeXL cannot read is left empty instead of failing the whole read.
            if (freexl_get_cell_value(xls.get(), r, c, &v) != FREEXL_OK) continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // Dates and times are taken from text_value like strings, as the text FreeXL gives.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
                break;
            // Empty cells and any other type stay empty.
            default:
                break;
            }
            out.cells.set(int(r) + 1, int(c) + 1, text);
        }
    }
    return out;
}

// The child's report: failure kind, reason, rows, columns, then each cell; every text as a
// 32-bit length and its UTF-8 bytes.
void putNumber(QByteArray& out, quint32 n) {
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}
void putText(QByteArray& out, const QString& s) {
    const QByteArray b = s.toUtf8();
    putNumber(out, quint32(b.size()));
    out.append(b);
}
// Fails instead of reading past the end, so a short report makes the caller refuse the file.
bool takeNumber(const QByteArray& in, qsizetype& at, quint32* n) {
    if (at + qsizetype(sizeof *n) > in.size()) return false;
    std::memcpy(n, in.constData() + at, sizeof *n);
    at += sizeof *n;
    return true;
}
bool takeText(const QByteArray& in, qsizetype& at, QString* s) {
    quint32 n = 0;
    // The length is checked against the bytes that remain before any of them are decoded.
    if (!takeNumber(in, at, &n) || at + qsizetype(n) > in.size()) return false;
    *s = QString::fromUtf8(in.constData() + at, qsizetype(n));
    at += n;
    return true;
}

[[noreturn]] void runChild(int fd, const QString& path, const QString& sheetName, int rows, int columns,
                           const WorkbookLimits& limits) {
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
    // The child gets 1 GiB of address space and 20 seconds of CPU. The address limit is left off
    // under AddressSanitizer, which reserves far more address space than that.
    const rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu{20, 20};
    setrlimit(RLIMIT_CPU, &cpu);
    // Whatever readDirect returns, failures included, is written out, so the parent rebuilds the
    // same SheetRead.
    const SheetRead r = readDirect(path, sheetName, rows, columns, limits);
    QByteArray out;
    putNumber(out, quint32(r.failure));
    putText(out, r.reason);
    putNumber(out, quint32(r.cells.rows()));
    putNumber(out, quint32(r.cells.columns()));
    for (int row = 1; row <= r.cells.rows(); ++row)
        for (int column = 1; column <= r.cells.columns(); ++column) putText(out, r.cells.at(row, column));
    // write may take fewer bytes than asked, so it loops. A failed write exits with status 3,
    // which the parent reports as a failed reader.
    const char* p = out.constData();
    qsizetype left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0) ::_exit(3);
        p += n;
        left -= n;
    }
    ::_exit(0);
}

} // namespace

SheetRead readXlsSheet(const QString& path, const QString& sheetName, int rows, int columns,
                       const WorkbookLimits& limits) {
    // The parent reads the report while the child writes it, so a report larger than the pipe's
    // buffer does not leave the child blocked.
    int fds[2];
    if (::pipe(fds) != 0)
        return sheetFailure(WorkbookFailure::Unreadable, path, QStringLiteral("no pipe for the reader"));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return sheetFailure(WorkbookFailure::Unreadable, path,
                            QStringLiteral("the reader could not be started"));
    }
    // runChild never returns, so the child never reaches the parent's code below.
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], path, sheetName, rows, columns, limits);
    }
    ::close(fds[1]);
    // The report is small (the requested cells): read it until the child closes the pipe,
    // for at most 30 seconds.
    QByteArray report;
    bool timedOut = false;
    const qint64 maxReport = 64ll << 20;
    // poll waits 100 ms at a time, and only idle polls count toward the 30 seconds. A child that
    // keeps writing is therefore bounded by its own CPU limit rather than by this wait.
    for (int waited = 0;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            waited += 100;
            if (waited >= 30000) {
                timedOut = true;
                break;
            }
            continue;
        }
        char buffer[65536];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file (the child closed its end, normally by exiting) or a read error ends the
        // loop.
        if (n <= 0) break;
        report.append(buffer, n);
        // Past 64 MiB reading stops. Closing the pipe then makes the child's pending write fail,
        // so it ends abnormally and is reported as a failed reader.
        if (report.size() > maxReport) break;
    }
    ::close(fds[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    // waitpid reaps the child in every case, retrying when a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut)
        return sheetFailure(WorkbookFailure::TooLarge, path,
                            QStringLiteral("reading the workbook took too long"));
    // Any non-zero exit or signal is reported as a damaged workbook, with the signal number when
    // there is one. Examples are a segmentation fault or SIGXCPU from the CPU limit.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return sheetFailure(
            WorkbookFailure::Malformed, path,
            WIFSIGNALED(status)
                ? QStringLiteral("the workbook is damaged (its reader stopped with signal %1)")
                      .arg(WTERMSIG(status))
                : QStringLiteral("the workbook is damaged (its reader failed)"));
    SheetRead out;
    qsizetype at = 0;
    quint32 kind = 0, gotRows = 0, gotColumns = 0;
    // The report is checked as it is read: the kind must be a known value, and the grid may be no
    // larger than the one requested. A garbled report therefore cannot make a grid beyond the
    // caller's size.
    if (!takeNumber(report, at, &kind) || kind > quint32(WorkbookFailure::SheetMissing) ||
        !takeText(report, at, &out.reason) || !takeNumber(report, at, &gotRows) ||
        !takeNumber(report, at, &gotColumns) || gotRows > quint32(std::max(rows, 0)) ||
        gotColumns > quint32(std::max(columns, 0)))
        return sheetFailure(WorkbookFailure::Malformed, path,
                            QStringLiteral("the workbook is damaged (its reader failed)"));
    // A failed read in the child comes back with its own kind and reason and a 0 x 0 grid, so the
    // cell loop below does nothing.
    out.failure = WorkbookFailure(kind);
    out.cells = CellGrid(int(gotRows), int(gotColumns));
    for (int row = 1; row <= int(gotRows); ++row)
        for (int column = 1; column <= int(gotColumns); ++column) {
            QString text;
            // Every cell must be present; one missing text refuses the whole read.
            if (!takeText(report, at, &text))
                return sheetFailure(WorkbookFailure::Malformed, path,
                                    QStringLiteral("the workbook is damaged (its reader failed)"));
            out.cells.set(row, column, text);
        }
    return out;
}

} // namespace zemtal::reports
