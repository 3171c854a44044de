#include "data/testinstructions.h"

#include <QDir>
#include <QFile>

#include "data/csv.h"
#include "data/datafolder.h"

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
    if (f.size() > kMaxFileSize)
        return Result::failure(QStringLiteral("%1: larger than %2 bytes").arg(where).arg(kMaxFileSize));
    QList<QStringList> rows;
    QString e;
    if (!parseCsv(QString::fromUtf8(f.readAll()), rows, &e))
        return Result::failure(QStringLiteral("%1: %2").arg(where, e));
    if (rows.isEmpty() || rows[0] != QStringList{QStringLiteral("key"), QStringLiteral("text")})
        return Result::failure(QStringLiteral("%1:1: the header must be key,text").arg(where));
    TestInstructions read;
    bool hasTitle = false, hasInstructions = false;
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList& r = rows[i];
        if (r.size() == 1 && r[0].isEmpty()) continue;
        if (r.size() != 2)
            return Result::failure(QStringLiteral("%1:%2: two columns expected").arg(where).arg(i + 1));
        // A text written on Windows keeps its line breaks, as LF.
        const QString text = QString(r[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (r[0] == QLatin1String("title")) {
            read.title = text;
            hasTitle = true;
        } else if (r[0] == QLatin1String("instructions")) {
            read.instructions = text;
            hasInstructions = true;
        }
    }
    if (!hasTitle) return Result::failure(QStringLiteral("%1: no title row").arg(where));
    if (!hasInstructions) return Result::failure(QStringLiteral("%1: no instructions row").arg(where));
    out = read;
    return Result::success();
}

Result loadTestInstructions(const DataFolder& folder, TestInstructions& out) {
    return readTestInstructions(folder.inventoryFolder() + QLatin1Char('/') + QLatin1String(kTestWindowFile),
                                out);
}

} // namespace zemtal::data
