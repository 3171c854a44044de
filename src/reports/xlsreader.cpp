// .xls (BIFF) through FreeXL. FreeXL keeps every cell of every sheet in memory, so the
// sheets' declared sizes are checked with a quick first pass before the full read.
#include "reports/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include "reports/answervalues.h"

namespace zemtal::reports {

namespace {

SheetRead failure(WorkbookFailure kind, const QString& path, const QString& what) {
    SheetRead r;
    r.failure = kind;
    r.reason = QStringLiteral("%1: %2.").arg(QDir::toNativeSeparators(path), what);
    return r;
}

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
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return -1;
    *any = count > 0;
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK || !name) continue;
        if (QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0) return int(i);
    }
    return -1;
}

} // namespace

SheetRead readXlsSheet(const QString& path, const QString& sheetName, int rows, int columns,
                       const WorkbookLimits& limits) {
    const QFileInfo info(path);
    if (!info.isFile())
        return failure(WorkbookFailure::Unreadable, path, QStringLiteral("the file does not exist"));
    if (info.size() > limits.maxFileBytes)
        return failure(
            WorkbookFailure::TooLarge, path,
            QStringLiteral("the file holds %1 bytes, more than a workbook form can").arg(info.size()));
    const QByteArray name = QFile::encodeName(path);

    // First pass: the sheets and their declared sizes, without the cells.
    {
        Handle probe;
        const int rc = freexl_open_info(name.constData(), probe.out());
        if (rc != FREEXL_OK) return failure(WorkbookFailure::NotWorkbook, path, freexlError(rc));
        unsigned int crypted = 0;
        if (freexl_get_info(probe.get(), FREEXL_BIFF_PASSWORD, &crypted) == FREEXL_OK &&
            crypted == FREEXL_BIFF_OBFUSCATED)
            return failure(WorkbookFailure::Encrypted, path,
                           QStringLiteral("the workbook is protected with a password"));
        unsigned int count = 0;
        freexl_get_info(probe.get(), FREEXL_BIFF_SHEET_COUNT, &count);
        qint64 cells = 0;
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            if (freexl_select_active_worksheet(probe.get(), (unsigned short)i) != FREEXL_OK) continue;
            unsigned int r = 0;
            unsigned short c = 0;
            if (freexl_worksheet_dimensions(probe.get(), &r, &c) == FREEXL_OK) cells += qint64(r) * c;
        }
        if (cells > limits.maxXlsCells)
            return failure(
                WorkbookFailure::TooLarge, path,
                QStringLiteral("its sheets declare %1 cells, more than a workbook form can hold").arg(cells));
    }

    Handle xls;
    const int rc = freexl_open(name.constData(), xls.out());
    if (rc != FREEXL_OK) return failure(WorkbookFailure::Malformed, path, freexlError(rc));
    bool any = false;
    const int index = findSheet(xls.get(), sheetName, &any);
    if (!any)
        return failure(WorkbookFailure::NotWorkbook, path, QStringLiteral("the workbook has no sheets"));
    if (index < 0)
        return failure(WorkbookFailure::SheetMissing, path,
                       QStringLiteral("the workbook has no sheet named %1").arg(sheetName));
    if (freexl_select_active_worksheet(xls.get(), (unsigned short)index) != FREEXL_OK)
        return failure(WorkbookFailure::Malformed, path,
                       QStringLiteral("the sheet %1 cannot be read").arg(sheetName));
    unsigned int sheetRows = 0;
    unsigned short sheetColumns = 0;
    if (freexl_worksheet_dimensions(xls.get(), &sheetRows, &sheetColumns) != FREEXL_OK)
        return failure(WorkbookFailure::Malformed, path,
                       QStringLiteral("the sheet %1 cannot be read").arg(sheetName));

    SheetRead out;
    out.cells = CellGrid(rows, columns);
    for (unsigned int r = 0; r < sheetRows && int(r) < rows; ++r) {
        for (unsigned short c = 0; c < sheetColumns && int(c) < columns; ++c) {
            FreeXL_CellValue v;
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
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
                break;
            default:
                break;
            }
            out.cells.set(int(r) + 1, int(c) + 1, text);
        }
    }
    return out;
}

} // namespace zemtal::reports
