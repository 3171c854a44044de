/*
 * Reads the test window's title and instructions from a two-column CSV file. readTestInstructions
 * opens the file, refuses one over the size limit, hands the bytes to readCsv, checks the
 * "key,text" header, and then walks the rows and picks out the "title" and "instructions" keys.
 * The result reaches the caller only when both keys were found. loadTestInstructions only builds
 * the path from the data folder's inventory folder and the fixed file name.
 */
#include "data/testinstructions.h"

#include <QDir>
#include <QFile>

#include "data/datafolder.h"
#include "scoring/csv.h"

namespace zemtal::data {

namespace {
// Far above any instructions text; a larger file is not this file.
constexpr qint64 kMaxFileSize = 1 << 20;
} // namespace

Result readTestInstructions(const QString& path, TestInstructions& out) {
    const QString where = QDir::toNativeSeparators(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("%1 cannot be read: %2").arg(where, f.errorString()));
    // The size is checked before readAll, so a file over 1 MiB (1 << 20 bytes) is never read into
    // memory.
    if (f.size() > kMaxFileSize)
        return Result::failure(QStringLiteral("%1: larger than %2 bytes").arg(where).arg(kMaxFileSize));
    const QByteArray bytes = f.readAll();
    std::vector<CsvRecord> records;
    // readCsv reports a parse failure with its line and reason, which become the "file:line:
    // reason" message.
    if (const auto bad = readCsv(std::string_view(bytes.constData(), std::size_t(bytes.size())), records))
        return Result::failure(
            QStringLiteral("%1:%2: %3").arg(where).arg(bad->line).arg(QString::fromStdString(bad->reason)));
    // The header must be exactly the two fields "key" and "text", in that order and case.
    if (records.empty() || records[0].fields != std::vector<std::string>{"key", "text"})
        return Result::failure(QStringLiteral("%1:1: the header must be key,text").arg(where));
    TestInstructions read;
    bool hasTitle = false, hasInstructions = false;
    // Index 0 is the header. Messages use each record's own line number rather than its index.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const CsvRecord& r = records[i];
        if (r.fields.size() != 2)
            return Result::failure(QStringLiteral("%1:%2: two columns expected").arg(where).arg(r.line));
        // A text written on Windows keeps its line breaks, as LF.
        const QString text =
            QString::fromStdString(r.fields[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Keys other than these two are skipped. A repeated key overwrites the earlier text, so
        // the last one wins.
        if (r.fields[0] == "title") {
            read.title = text;
            hasTitle = true;
        } else if (r.fields[0] == "instructions") {
            read.instructions = text;
            hasInstructions = true;
        }
    }
    if (!hasTitle) return Result::failure(QStringLiteral("%1: no title row").arg(where));
    if (!hasInstructions) return Result::failure(QStringLiteral("%1: no instructions row").arg(where));
    // out is assigned only here, so every failure leaves the caller's value as it was.
    out = read;
    return Result::success();
}

Result loadTestInstructions(const DataFolder& folder, TestInstructions& out) {
    return readTestInstructions(folder.inventoryFolder() + QLatin1Char('/') + QLatin1String(kTestWindowFile),
                                out);
}

} // namespace zemtal::data
