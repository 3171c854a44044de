/*
 * Keeps a worksheet's cells as text in one flat list, row after row, and turns references such as
 * "C2" into a row and a column. It also builds the failure results and runs the file-size check
 * that both workbook readers call before they open a file.
 */
#include "reports/workbook.h"

#include <QDir>
#include <QFileInfo>

namespace zemtal::reports {

// Negative sizes become 0, so a grid built from bad arguments is empty and every at() on it gives
// an empty string.
CellGrid::CellGrid(int rows, int columns)
    : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)), cells_(qsizetype(rows_) * columns_) {}

QString CellGrid::at(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return {};
    // Rows come one after another in the list: cell (2, 3) of a 4-column grid sits at index
    // (2-1)*4 + (3-1) = 6.
    return cells_[qsizetype(row - 1) * columns_ + (column - 1)];
}

QString CellGrid::at(const QString& reference) const {
    int row = 0, column = 0;
    return parseCellReference(reference, &row, &column) ? at(row, column) : QString();
}

void CellGrid::set(int row, int column, const QString& value) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
    cells_[qsizetype(row - 1) * columns_ + (column - 1)] = value;
}

bool parseCellReference(const QString& reference, int* row, int* column) {
    int i = 0;
    qint64 c = 0;
    const int n = int(reference.size());
    // At most three letters are read, as a base-26 number with A=1: "XFD" gives 24*676 + 6*26 + 4
    // = 16384. A fourth letter then fails the digit test below.
    while (i < n && i < 3) {
        const QChar ch = reference[i].toUpper();
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z')) break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        ++i;
    }
    // Neither a reference with no letters nor one with letters and no row is a cell reference.
    if (i == 0 || i == n) return false;
    qint64 r = 0;
    const int digitsFrom = i;
    while (i < n && i - digitsFrom < 8) {
        const QChar ch = reference[i];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
        r = r * 10 + (ch.unicode() - '0');
        ++i;
    }
    // The row has at most eight digits and must end the string. The bounds are a worksheet's
    // largest row and column, and row 0 is refused.
    if (i != n || r < 1 || r > 1048576 || c > 16384) return false;
    *row = int(r);
    *column = int(c);
    return true;
}

SheetRead sheetFailure(WorkbookFailure kind, const QString& path, const QString& what) {
    SheetRead r;
    r.failure = kind;
    r.reason = QStringLiteral("%1: %2.").arg(QDir::toNativeSeparators(path), what);
    return r;
}

SheetRead checkWorkbookFile(const QString& path, const WorkbookLimits& limits) {
    const QFileInfo info(path);
    if (!info.isFile())
        return sheetFailure(WorkbookFailure::Unreadable, path, QStringLiteral("the file does not exist"));
    if (info.size() > limits.maxFileBytes)
        return sheetFailure(
            WorkbookFailure::TooLarge, path,
            QStringLiteral("the file holds %1 bytes, more than a workbook form can").arg(info.size()));
    return {};
}

} // namespace zemtal::reports
