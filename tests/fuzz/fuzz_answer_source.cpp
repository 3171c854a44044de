// Any file handed to the exchange window or to 'answers import-file': told apart by its
// content (answer file, .xlsx, .xls) and read with the limits of a real import. Every input
// must end in a result or a reason, never a crash, a hang or an unbounded allocation.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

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
    zemtal::reports::ExchangeConfig config;
    config.sheetName = QStringLiteral("ZEMTAL-II");
    const zemtal::reports::ImportResult r = zemtal::reports::readAnswerSource(path, config);
    if (r.ok()) {
        // Whatever was read, only answers come out.
        for (const QString& a : r.answers.items)
            if (!a.isEmpty() && a != QLatin1String("1") && a != QLatin1String("2")) __builtin_trap();
    } else if (r.reason.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
