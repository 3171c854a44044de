/*
 * Writes every stored client as CSV. The header is made of the first eleven IDE field names, the
 * item numbers and the 25 final field names. Then each client gets one line: its stored fields and
 * answers, the quick-scoring final fields and the verdict, or "refused". Lines go through Writer,
 * which gathers them in a buffer of about a megabyte before each fwrite and remembers any short
 * write. exportClientsToFile runs the same export inside an AtomicFile, so a failed export
 * discards the temporary file and only a complete one is committed.
 */
#include "cli/client_export.h"

#include <QDir>
#include <QStringList>
#include <string>
#include <unistd.h>

#include "cli/score_output.h"
#include "cli/store_access.h"
#include "data/clients.h"
#include "data/privatefile.h"
#include "scoring/csv.h"
#include "scoring/engine.h"

namespace zemtal::cli {
namespace {

// Buffered output to a FILE.
class Writer {
public:
    // Reserving 1 MiB plus 64 KiB lets the buffer take one more line past the flush threshold
    // without reallocating, as long as that line stays under 64 KiB.
    explicit Writer(std::FILE* out) : out_(out) { buffer_.reserve((1 << 20) + (1 << 16)); }
    ~Writer() { flush(); }
    void add(const std::string& line) {
        buffer_ += line;
        buffer_ += '\n';
        // Flushing only past 1 MiB turns many short lines into few fwrite calls.
        if (buffer_.size() > (1 << 20)) flush();
    }
    bool flush() {
        // A short write sets ok_ to false for good, since nothing sets it back, so every later
        // flush and ok() still report the failure.
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
            ok_ = false;
        buffer_.clear(); // keeps its capacity
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* out_;
    std::string buffer_;
    bool ok_ = true;
};

// The IDE columns written: every field but the interpretation (Taf, the last).
constexpr int kWrittenFields = 11;

} // namespace

long exportClients(const data::Store& store, const Inventory& inventory, std::FILE* out, QString* error) {
    Writer w(out);
    std::string line;
    const QStringList ide = data::tableLayout(data::DbFile::Main, QStringLiteral("IDE"))->fields;
    for (int i = 0; i < kWrittenFields; ++i) {
        if (i) line += ',';
        appendCsvField(line, ide[i].toStdString());
    }
    for (int n = 1; n <= data::kItemCount; ++n) line += ',' + std::to_string(n);
    // 25 final fields, the same count written for each client below, so the header and the rows
    // line up.
    for (int i = 0; i < 25; ++i) {
        line += ',';
        appendCsvField(line, fieldName(finalField(i)));
    }
    line += ",Status";
    w.add(line);
    long count = 0;
    NullSink sink;
    // One sheet for every client: loading sets every client field and answer scoring reads,
    // and quick scoring recomputes every field written out.
    ScoreSheet sheet;
    const data::Result r = data::Clients(store).forEachStored([&](const data::StoredClient& row) {
        line.clear();
        for (int i = 0; i < kWrittenFields; ++i) {
            if (i) line += ',';
            appendCsvField(line, row.fields[std::size_t(i)]);
        }
        for (const std::string_view item : row.items) {
            line += ',';
            appendCsvField(line, item);
        }
        loadSheet(row, sheet);
        const QuickScoreResult result = quickScore(sheet, inventory, sink);
        for (int i = 0; i < 25; ++i) {
            line += ',';
            // A refused client still gets its 25 commas with empty values, so every line has the
            // same column count.
            if (!result.refused) appendCsvField(line, sheet[finalField(i)]);
        }
        line += ',';
        line += result.refused ? std::string_view("refused") : verdictText(result.verdict);
        w.add(line);
        ++count;
        return w.ok();
    });
    if (!r) {
        if (error) *error = r.error;
        return -1;
    }
    // The last partial buffer is written only here, so a write failure can still surface after
    // every row was accepted.
    if (!w.flush()) {
        if (error) *error = QStringLiteral("the output could not be written");
        return -1;
    }
    return count;
}

long exportClientsToFile(const data::Store& store, const Inventory& inventory, const QString& path,
                         QString* error) {
    // Client records: written private, under a temporary name, renamed when complete.
    data::AtomicFile file(path, data::FileAccess::Private);
    // The descriptor is duplicated so that fclose closes only the copy, and the AtomicFile keeps
    // its own handle for commit or discard.
    const int fd = file.open() ? ::dup(file.device().handle()) : -1;
    std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) ::close(fd);
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return -1;
    }
    const long n = exportClients(store, inventory, out, error);
    const bool closed = std::fclose(out) == 0;
    // When exportClients failed it has already set *error, so only a failed fclose needs its own
    // message here.
    if (n < 0 || !closed) {
        if (n >= 0 && error)
            *error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
        file.discard();
        return -1;
    }
    if (const data::Result r = file.commit(); !r) {
        if (error) *error = r.error;
        return -1;
    }
    return n;
}

} // namespace zemtal::cli
