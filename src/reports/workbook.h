#pragma once
// Reading the cells of one worksheet, found by name, from a workbook that came from
// outside: .xlsx natively (zip parts read with QuaZip and QXmlStreamReader), .xls with
// FreeXL. Only the top-left block of cells the caller asks for is kept, and every size is
// bounded, so a hostile workbook gets a reason, never an out-of-memory or a long wait.
#include <QList>
#include <QString>

namespace zemtal::reports {

// The cells of rows 1..rows and columns 1..columns of a sheet, as text: shared and inline
// strings as written, numbers through numberText ("1" for 1 and 1.0), booleans "TRUE" /
// "FALSE", formulas by their cached result, error values as written ("#DIV/0!"), empty
// cells empty.
class CellGrid {
public:
    CellGrid() = default;
    CellGrid(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // Row and column from 1; empty outside the grid.
    QString at(int row, int column) const;
    // "Z3" -> the cell's text.
    QString at(const QString& reference) const;
    void set(int row, int column, const QString& value);

private:
    int rows_ = 0;
    int columns_ = 0;
    QList<QString> cells_;
};

// "C2" -> row 2, column 3; false for anything that is not a cell reference.
bool parseCellReference(const QString& reference, int* row, int* column);

enum class WorkbookFailure {
    None,
    Unreadable,   // the file cannot be opened or read
    NotWorkbook,  // not a workbook of the expected kind
    TooLarge,     // the file or one of its parts exceeds the limits
    Malformed,    // a workbook whose parts cannot be read
    Encrypted,    // protected with a password
    SheetMissing, // no worksheet with the name
};

struct SheetRead {
    WorkbookFailure failure = WorkbookFailure::None;
    QString reason; // one English sentence naming the file and what is wrong
    CellGrid cells;
    bool ok() const { return failure == WorkbookFailure::None; }
};

struct WorkbookLimits {
    qint64 maxFileBytes = 64ll << 20; // the workbook file
    qint64 maxPartBytes = 64ll << 20; // one uncompressed part of an .xlsx
    qint64 maxXlsCells = 2'000'000;   // cells across the sheets of an .xls (FreeXL keeps them all)
};

// A failed read: the kind and the reason "PATH: WHAT." (the path in the system's form).
SheetRead sheetFailure(WorkbookFailure kind, const QString& path, const QString& what);
// The checks before a workbook is opened: the file exists and is not larger than
// limits.maxFileBytes. A failed read when it is not so, an ok() one otherwise.
SheetRead checkWorkbookFile(const QString& path, const WorkbookLimits& limits);

// The sheet's name is compared without regard to case, as spreadsheet programs do.
SheetRead readXlsxSheet(const QString& path, const QString& sheetName, int rows, int columns,
                        const WorkbookLimits& limits = {});
SheetRead readXlsSheet(const QString& path, const QString& sheetName, int rows, int columns,
                       const WorkbookLimits& limits = {});

} // namespace zemtal::reports
