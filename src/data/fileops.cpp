#include "data/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "data/internal.h"

namespace zemtal::data {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

std::filesystem::path fsPath(const QString& p) {
    return std::filesystem::path(p.toStdU16String());
}

bool syncFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool renameOver(const QString& from, const QString& to, QString* error) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec) {
        *error = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

bool copyBytes(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(native(from), in.errorString());
        return false;
    }
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(native(to), out.errorString());
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            *error = QStringLiteral("%1 cannot be read: %2").arg(native(from), in.errorString());
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer, n) != n) {
            *error = QStringLiteral("%1 cannot be written: %2").arg(native(to), out.errorString());
            return false;
        }
    }
    if (!out.flush()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(native(to), out.errorString());
        return false;
    }
    out.close();
    if (!syncFile(to)) {
        *error = QStringLiteral("%1 cannot be flushed to disk").arg(native(to));
        return false;
    }
    return true;
}

QString tempBeside(const QString& path, const char* tag) {
    return path + QLatin1Char('.') + QLatin1String(tag) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128);
}

QString layoutName(DbFile layout) {
    switch (layout) {
    case DbFile::Main:
        return QStringLiteral("a main database of this program");
    case DbFile::Exchange:
        return QStringLiteral("an answer file of this program");
    case DbFile::Settings:
        return QStringLiteral("a settings database of this program");
    case DbFile::Auxiliary:
        return QStringLiteral("an auxiliary database of this program");
    case DbFile::Interpretation:
        return QStringLiteral("an interpretation database of this program");
    }
    return {};
}

} // namespace

Result checkDatabaseFile(const QString& path, DbFile layout) {
    const QFileInfo info(path);
    auto refuse = [&](const QString& why) {
        return Result::failure(
            QStringLiteral("The file %1 is not %2: %3.").arg(native(path), layoutName(layout), why));
    };
    if (!info.exists()) return refuse(QStringLiteral("it does not exist"));
    if (!info.isFile()) return refuse(QStringLiteral("it is not a file"));
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("it cannot be read (%1)").arg(f.errorString()));
        const QByteArray head = f.read(16);
        if (head.size() < 16 || head != QByteArray("SQLite format 3\0", 16))
            return refuse(QStringLiteral("it is not a database file"));
    }
    QString problem;
    QString openError;
    const auto examine = [layout](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
            return QStringLiteral("it cannot be read (%1)").arg(q.lastError().text());
        if (q.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("it is damaged (%1)").arg(q.value(0).toString());
        q.finish();
        const QString p = detail::layoutProblem(db, layout);
        return p.isEmpty() ? QString() : QStringLiteral("it %1").arg(p);
    };
    if (!detail::probeReadOnly(path, examine, &problem, &openError))
        problem = QStringLiteral("it cannot be opened (%1)").arg(openError);
    if (!problem.isEmpty()) return refuse(problem);
    return Result::success();
}

Result replaceDatabaseFile(const Store& store, DbFile file, const QString& source) {
    const QString live = store.filePath(file);
    if (Result r = checkDatabaseFile(source, file); !r) return r;
    auto fail = [&](const QString& why) {
        return Result::failure(
            QStringLiteral("The database %1 was not replaced (it is unchanged): %2").arg(native(live), why));
    };
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        return fail(QStringLiteral("the file to copy is the database itself"));

    const QString incoming = tempBeside(live, "incoming");
    QString e;
    if (!copyBytes(source, incoming, &e)) {
        QFile::remove(incoming);
        return fail(e);
    }
    if (Result r = checkDatabaseFile(incoming, file); !r) {
        QFile::remove(incoming);
        return fail(QStringLiteral("the copy did not read back as a database"));
    }

    // Nothing of ours may hold the old file open, and no one may be writing to it.
    store.close(file);
    for (const char* side : {"-journal", "-wal"}) {
        const QFileInfo j(live + QLatin1String(side));
        if (j.exists() && j.size() > 0) {
            QFile::remove(incoming);
            return fail(
                QStringLiteral("another program is writing to it (%1 exists)").arg(native(j.filePath())));
        }
    }

    if (QFileInfo::exists(live)) {
        const QString previous = live + QLatin1String(kPreviousSuffix);
        const QString previousTemp = tempBeside(previous, "partial");
        if (!copyBytes(live, previousTemp, &e) || !renameOver(previousTemp, previous, &e)) {
            QFile::remove(previousTemp);
            QFile::remove(incoming);
            return fail(
                QStringLiteral("the current file could not be kept as %1 (%2)").arg(native(previous), e));
        }
    }
    if (!renameOver(incoming, live, &e)) {
        QFile::remove(incoming);
        return fail(e);
    }
    syncFolder(live);
    return Result::success();
}

Result copyDatabaseFile(const Store& store, DbFile file, const QString& target) {
    auto fail = [&](const QString& why) {
        return Result::failure(QStringLiteral("The copy %1 was not made: %2").arg(native(target), why));
    };
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(store.filePath(file)).absoluteFilePath())
        return fail(QStringLiteral("it would replace the database itself"));
    QSqlDatabase db = store.database(file);
    if (!db.isOpen())
        return fail(QStringLiteral("the database cannot be opened (%1)").arg(db.lastError().text()));
    const QString partial = tempBeside(target, "partial");
    {
        QSqlQuery q(db);
        QString e;
        // The engine writes a consistent snapshot, even while other record sets are open.
        if (!detail::run(q, QStringLiteral("VACUUM INTO ?"), {partial}, &e)) {
            QFile::remove(partial);
            return fail(e);
        }
    }
    if (!syncFile(partial)) {
        QFile::remove(partial);
        return fail(QStringLiteral("it could not be flushed to disk"));
    }
    if (Result r = checkDatabaseFile(partial, file); !r) {
        QFile::remove(partial);
        return fail(QStringLiteral("the copy did not read back as a database"));
    }
    QString e;
    if (!renameOver(partial, target, &e)) {
        QFile::remove(partial);
        return fail(e);
    }
    syncFolder(target);
    return Result::success();
}

Result writeDatabaseFile(const QString& target, DbFile layout, const QList<TableRow>& rows) {
    auto fail = [&](const QString& why) {
        return Result::failure(QStringLiteral("The file %1 was not written: %2").arg(native(target), why));
    };
    if (QFileInfo(target).isDir()) return fail(QStringLiteral("it is a folder"));
    const QString partial = tempBeside(target, "partial");
    const QString name = QStringLiteral("zemtal2-filewrite:") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(partial);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            QString e;
            bool ok = q.exec(QStringLiteral("BEGIN")) && detail::createSchema(db, layout, &e);
            for (const TableRow& row : rows) {
                if (!ok) break;
                QStringList cols;
                QStringList marks;
                QVariantList binds;
                for (int i = 0; i < row.fields.size(); ++i) {
                    cols << quoteIdentifier(row.fields[i]);
                    marks << QStringLiteral("?");
                    binds << (i < row.values.size() ? row.values[i] : QString());
                }
                ok = detail::run(q,
                                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(quoteIdentifier(row.table), cols.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))),
                                 binds, &e);
            }
            if (ok && !q.exec(QStringLiteral("COMMIT"))) {
                ok = false;
                e = q.lastError().text();
            }
            if (!ok) problem = e.isEmpty() ? q.lastError().text() : e;
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (problem.isEmpty() && !syncFile(partial)) problem = QStringLiteral("it could not be flushed to disk");
    if (problem.isEmpty()) {
        if (Result r = checkDatabaseFile(partial, layout); !r) problem = r.error;
    }
    QString e;
    if (problem.isEmpty() && !renameOver(partial, target, &e)) problem = e;
    if (!problem.isEmpty()) {
        QFile::remove(partial);
        return fail(problem);
    }
    syncFolder(target);
    return Result::success();
}

} // namespace zemtal::data
