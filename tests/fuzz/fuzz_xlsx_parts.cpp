// The XML of an .xlsx behind the zip layer: the input is split at the first two NUL bytes
// into workbook.xml, the sheet and the shared strings, stored (not deflated) in an otherwise
// valid package, so the mutations reach the XML readers instead of the decompressor.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "importcheck.h"
#include "reports/answerimport.h"
#include "reports/workbook.h"

namespace {
QTemporaryDir* folder = nullptr;
QString path;

const char kRootRels[] =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const char kWorkbookRels[] =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

void add(QuaZip& zip, const char* name, const QByteArray& bytes) {
    QuaZipFile f(&zip);
    // Stored: method 0, level 0.
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)), nullptr, 0, 0, 0)) return;
    f.write(bytes);
    f.close();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    path = folder->filePath(QStringLiteral("input.xlsx"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    {
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdCreate)) return 0;
        add(zip, "_rels/.rels", kRootRels);
        add(zip, "xl/_rels/workbook.xml.rels", kWorkbookRels);
        add(zip, "xl/workbook.xml", parts.value(0));
        add(zip, "xl/worksheets/sheet1.xml", parts.value(1));
        add(zip, "xl/sharedStrings.xml", parts.value(2));
        zip.close();
    }
    zemtal::fuzzing::checkImport(zemtal::reports::readSpreadsheet(path, zemtal::fuzzing::importConfig()));
    return 0;
}
