#include "cli/client_export.h"

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <QStringList>
#include <unistd.h>

#include "cli/score_output.h"
#include "cli/store_access.h"
#include "data/clients.h"
#include "scoring/csv.h"
#include "scoring/engine.h"

namespace zemtal::cli {
namespace {

// Buffered output to a FILE.
class Writer {
public:
    explicit Writer(std::FILE* out) : out_(out) { buffer_.reserve(1 << 20); }
    ~Writer() { flush(); }
    void add(const std::string& line) {
        buffer_.append(line.data(), qsizetype(line.size()));
        buffer_ += '\n';
        if (buffer_.size() > (1 << 20)) flush();
    }
    bool flush() {
        if (!buffer_.isEmpty() &&
            std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), out_) != size_t(buffer_.size()))
            ok_ = false;
        buffer_.clear();
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* out_;
    QByteArray buffer_;
    bool ok_ = true;
};

// One CSV line of the fields.
std::string csvLine(const QStringList& fields) {
    std::string line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        const QByteArray f = fields[i].toUtf8();
        appendCsvField(line, std::string_view(f.constData(), std::size_t(f.size())));
    }
    return line;
}

} // namespace

long exportClients(const data::Store& store, const Inventory& inventory, std::FILE* out, QString* error) {
    Writer w(out);
    QStringList header = data::tableLayout(data::DbFile::Main, QStringLiteral("IDE"))->fields;
    header.removeAll(QStringLiteral("Taf"));
    for (int n = 1; n <= data::kItemCount; ++n) header << QString::number(n);
    for (int i = 0; i < 25; ++i) header << u8(fieldName(finalField(i)));
    header << QStringLiteral("Status");
    w.add(csvLine(header));
    long count = 0;
    const data::Result r = data::Clients(store).forEach([&](const data::Clients::Row& row) {
        const data::Client& c = row.client;
        QStringList fields{c.code,      c.firstName, c.lastName, c.sex,  c.age, c.marital,
                           c.education, c.group,     c.admition, c.date, c.time};
        for (const QString& item : row.answers.items) fields << item;
        ScoreSheet sheet;
        loadSheet(c, row.answers.items, sheet);
        NullSink sink;
        const QuickScoreResult result = quickScore(sheet, inventory, sink);
        for (int i = 0; i < 25; ++i) fields << (result.refused ? QString() : u8(sheet[finalField(i)]));
        fields << (result.refused ? QStringLiteral("refused") : u8(verdictText(result.verdict)));
        w.add(csvLine(fields));
        ++count;
        return w.ok();
    });
    if (!r) {
        if (error) *error = r.error;
        return -1;
    }
    if (!w.flush()) {
        if (error) *error = QStringLiteral("the output could not be written");
        return -1;
    }
    return count;
}

long exportClientsToFile(const data::Store& store, const Inventory& inventory, const QString& path,
                         QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return -1;
    }
    std::FILE* out = fdopen(dup(file.handle()), "wb");
    if (!out) {
        if (error) *error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
        return -1;
    }
    const long n = exportClients(store, inventory, out, error);
    const bool closed = std::fclose(out) == 0;
    if (n < 0 || !closed) {
        if (n >= 0 && error)
            *error = QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
        file.cancelWriting();
        return -1;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return -1;
    }
    return n;
}

} // namespace zemtal::cli
