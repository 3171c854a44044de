// Any file handed to the exchange window or to 'answers import-file': told apart by its
// content (answer file, .xlsx, .xls) and read with the limits of a real import. Every input
// must end in a result or a reason, never a crash, a hang or an unbounded allocation.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "importcheck.h"
#include "reports/answerimport.h"

namespace {
QTemporaryDir* folder = nullptr;
QString path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    path = folder->filePath(QStringLiteral("input"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    zemtal::fuzzing::checkImport(zemtal::reports::readAnswerSource(path, zemtal::fuzzing::importConfig()));
    return 0;
}
