#include "data/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/internal.h"
#include "data/privatefile.h"
#include "data/skins.h"
#include "data/store.h"
#include "data/storetexts.h"
#include "data/utf8.h"
#include "scoring/csv.h"

namespace zemtal::data {

QString resolveDataFolder(const QString& commandLineDir) {
    QString dir = commandLineDir;
    if (dir.isEmpty()) dir = qEnvironmentVariable(kDataDirEnv);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              QStringLiteral("/ZEMTAL-II");
    return QDir::cleanPath(QDir(dir).absolutePath());
}

QString dataDirArgument(const QStringList& arguments) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--data-dir") && i + 1 < arguments.size()) return arguments[i + 1];
        if (a.startsWith(QLatin1String("--data-dir="))) return a.mid(11);
    }
    return {};
}

DataFolder::DataFolder(const QString& root) : root_(QDir::cleanPath(QDir(root).absolutePath())) {}

QString DataFolder::path(const QString& name) const {
    return root_ + QLatin1Char('/') + name;
}

QString demoFolder() {
    QStringList candidates;
    const QString env = qEnvironmentVariable("ZEMTAL2_DEMO_DIR");
    if (!env.isEmpty()) candidates << env;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        candidates << app + QStringLiteral("/inventory/demo")
                   << app + QStringLiteral("/../share/zemtal2/inventory/demo");
    }
#ifdef ZEMTAL2_DEMO_DIR
    candidates << QStringLiteral(ZEMTAL2_DEMO_DIR);
#endif
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return QDir::cleanPath(QDir(c).absolutePath());
    return {};
}

namespace {

struct SeedRows {
    QString table;
    QStringList fields;
    QList<QStringList> rows;
};

// Reads a two-column CSV file (a header line naming the columns comes first).
bool readPairs(const QString& path, QList<QStringList>& out, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    const QByteArray text = f.readAll();
    std::vector<CsvRecord> records;
    if (const auto bad = readCsv(std::string_view(text.constData(), std::size_t(text.size())), records)) {
        *error = QStringLiteral("%1:%2: %3")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(bad->line)
                     .arg(QString::fromStdString(bad->reason));
        return false;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::vector<std::string>& r = records[i].fields;
        if (r.size() < 2) {
            *error = QStringLiteral("%1:%2: two columns expected")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(records[i].line);
            return false;
        }
        out << QStringList{QString::fromStdString(r[0]), QString::fromStdString(r[1])};
    }
    return true;
}

// A file that exists and holds no byte (written by a start that ran out of disk space):
// it holds no record either, so seeding may build it again.
bool isEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() == 0;
}

// Flushes everything written so far on the file system that holds `folder` to disk in one
// go: one journal commit for the whole seeding instead of one or more per file.
bool syncFileSystemOf(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// A piece of the data folder built under a temporary name; it takes its own name only
// after everything written for it reached the disk.
struct Pending {
    QString temp;
    QString target;
    bool folder = false;
};

void discard(const Pending& p) {
    if (p.folder)
        QDir(p.temp).removeRecursively();
    else
        QFile::remove(p.temp);
}

// Fills a database file at `temp` (a new file nobody else uses): every table of the file
// and the content, in one transaction. The file needs no journal on disk and no flush per
// write while it is built: a failure discards it, and it is flushed to disk before it takes
// its own name.
bool fillDatabase(const QString& temp, DbFile file, const QList<SeedRows>& content, QString* error) {
    const QString name = QStringLiteral("zemtal2-seed:") + temp;
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (!db.open()) {
            *error = db.lastError().text();
            ok = false;
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY")) &&
                 q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
            if (!ok) *error = q.lastError().text();
            ok = ok && q.exec(QStringLiteral("BEGIN")) && detail::createSchema(db, file, error);
            for (const SeedRows& t : content) {
                if (!ok || t.rows.isEmpty()) continue;
                QStringList marks;
                for (int i = 0; i < t.fields.size(); ++i) marks << QStringLiteral("?");
                QStringList cols;
                for (const QString& f : t.fields) cols << quoteIdentifier(f);
                const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(quoteIdentifier(t.table), cols.join(QStringLiteral(", ")),
                                             marks.join(QStringLiteral(", ")));
                // One statement for the table, its values bound row by row.
                QSqlQuery ins(db);
                if (!ins.prepare(sql)) {
                    *error = ins.lastError().text();
                    ok = false;
                    break;
                }
                for (const QStringList& row : t.rows) {
                    for (int i = 0; i < row.size(); ++i) ins.bindValue(i, row[i]);
                    if (!ins.exec()) {
                        *error = ins.lastError().text();
                        ok = false;
                        break;
                    }
                }
            }
            if (ok && !q.exec(QStringLiteral("COMMIT"))) {
                *error = q.lastError().text();
                ok = false;
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Builds a database file under a temporary name beside `path`. The database files hold
// client records: private from the moment they exist.
bool buildDatabase(const QString& path, DbFile file, const QList<SeedRows>& content, Pending* built,
                   QString* error) {
    const QString temp = temporaryPathBeside(path, "seeding");
    {
        // Created empty with its final rights; the database engine then fills it.
        QFile created;
        if (!createNewFile(created, temp, FileAccess::Private, error)) return false;
    }
    if (!fillDatabase(temp, file, content, error)) {
        QFile::remove(temp);
        return false;
    }
    *built = Pending{temp, path, false};
    return true;
}

// A new private file holding bytes; false with *error when not every byte was written.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    QFile out;
    if (!createNewFile(out, path, FileAccess::Private, error)) return false;
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *error = QStringLiteral("The file %1 was not written: %2")
                     .arg(QDir::toNativeSeparators(path), out.errorString());
        return false;
    }
    return true;
}

// The skin folder of a first start: every skin and skin.txt holding 1, built in a temporary
// folder beside it. `created` gets the paths the files will have.
bool buildSkinFolder(const DataFolder& folder, Pending* built, QStringList* created, QString* error) {
    const QString target = folder.skinFolder();
    const QString temp = target + QStringLiteral(".seeding-") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList names;
    bool ok = makeFolder(temp, FileAccess::Private, error);
    for (int n = 1; ok && n <= kSkinCount; ++n) {
        const QString name = QFileInfo(skinFile(folder, n)).fileName();
        ok = writeNewFile(temp + QLatin1Char('/') + name, skinStyleSheet(n).toUtf8(), error);
        names << skinFile(folder, n);
    }
    const QString listName = QFileInfo(folder.skinListFile()).fileName();
    ok = ok && writeNewFile(temp + QLatin1Char('/') + listName, QByteArrayLiteral("1"), error);
    if (!ok) {
        QDir(temp).removeRecursively();
        return false;
    }
    *created << names << folder.skinListFile();
    *built = Pending{temp, target, true};
    return true;
}

// A copy made private (it lands in the private data folder).
bool copyFilePrivately(const QString& from, const QString& to, QString* error) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(from));
        return false;
    }
    const QByteArray bytes = in.readAll();
    QFile out;
    if (!createNewFile(out, to, FileAccess::Private, error)) return false;
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(to), out.errorString());
        return false;
    }
    return true;
}

bool copyFolder(const QString& from, const QString& to, QString* error) {
    QDir src(from);
    if (!makeFolder(to, FileAccess::Private, error)) return false;
    const QFileInfoList entries =
        src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir()) {
            if (!copyFolder(e.filePath(), target, error)) return false;
        } else if (!copyFilePrivately(e.filePath(), target, error)) {
            return false;
        }
    }
    return true;
}

} // namespace

SeedReport seedDataFolder(const DataFolder& folder, const QString& demoDir) {
    SeedReport report;
    if (!QFileInfo(folder.root()).isDir()) {
        QString e;
        if (!makeFolder(folder.root(), FileAccess::Private, &e)) {
            report.problems << QStringLiteral("The data folder %1 cannot be created: %2")
                                   .arg(QDir::toNativeSeparators(folder.root()), e);
            return report;
        }
        report.created << folder.root();
    }

    auto demoFile = [&](const QString& name) {
        return demoDir.isEmpty() ? QString() : demoDir + QLatin1Char('/') + name;
    };

    // Databases, the skin folder and the inventory folder are built under temporary names,
    // flushed to disk together, then renamed.
    QList<Pending> pending;
    for (DbFile file : kAllDbFiles) {
        const QString path = folder.path(fileName(file));
        if (QFileInfo::exists(path) && !isEmptyFile(path)) continue;
        QList<SeedRows> content;
        switch (file) {
        case DbFile::Main: {
            SeedRows qus{QStringLiteral("QUS"), {QStringLiteral("ID"), QStringLiteral("MATN")}, {}};
            QString e;
            if (demoDir.isEmpty())
                report.warnings << QStringLiteral(
                    "No demo inventory was found: the item texts (QUS) are empty");
            else if (!readPairs(demoFile(QStringLiteral("items.csv")), qus.rows, &e))
                report.warnings << QStringLiteral("The item texts (QUS) are empty: %1").arg(e);
            content << qus;
            content << SeedRows{QStringLiteral("Theme"),
                                {QStringLiteral("Name"), QStringLiteral("Adress")},
                                {{QStringLiteral("ZEMTAL-II (demo)"), QString()}}};
            SeedRows sorrrt{QStringLiteral("sorrrt"), {QStringLiteral("id"), QStringLiteral("Name")}, {}};
            for (int i = 1; i <= 10; ++i) sorrrt.rows << QStringList{QString::number(i), QString()};
            content << sorrrt;
            break;
        }
        case DbFile::Settings: {
            QStringList row;
            for (int i = 0; i < 8; ++i) row << QString();
            row << u8(text::kCodeLabel);
            content << SeedRows{QStringLiteral("Theme"), layoutOf(DbFile::Settings).first().fields, {row}};
            break;
        }
        case DbFile::Auxiliary:
            content << SeedRows{QStringLiteral("Test"), {QStringLiteral("Ch2")}, {{QStringLiteral("0")}}};
            break;
        case DbFile::Interpretation: {
            SeedRows taff{QStringLiteral("Taff"), {QStringLiteral("code"), QStringLiteral("Topp")}, {}};
            QString e;
            if (demoDir.isEmpty())
                report.warnings << QStringLiteral(
                    "No demo inventory was found: the interpretation paragraphs (Taff) are empty");
            else if (!readPairs(demoFile(QStringLiteral("interpretation.csv")), taff.rows, &e))
                report.warnings
                    << QStringLiteral("The interpretation paragraphs (Taff) are empty: %1").arg(e);
            content << taff;
            break;
        }
        case DbFile::Exchange:
            break;
        }
        QString e;
        Pending built;
        if (buildDatabase(path, file, content, &built, &e))
            pending << built;
        else
            report.problems << QStringLiteral("The database file %1 cannot be created: %2")
                                   .arg(QDir::toNativeSeparators(path), e);
    }

    // The skins: a first start builds the whole folder; a folder that exists gets only what
    // is missing or empty.
    const bool freshSkins = !QFileInfo::exists(folder.skinFolder());
    QStringList skins;
    if (freshSkins) {
        QString e;
        Pending built;
        if (buildSkinFolder(folder, &built, &skins, &e))
            pending << built;
        else
            report.problems << e;
    } else if (Result r = writeSkinFiles(folder, &skins); !r) {
        report.problems << r.error;
    }

    // The inventory folder is copied only when absent: a clinic's own folder is never
    // mixed with demo files.
    const QString inventory = folder.inventoryFolder();
    if (!QFileInfo::exists(inventory)) {
        if (demoDir.isEmpty()) {
            report.warnings << QStringLiteral("No demo inventory was found to copy into %1")
                                   .arg(QDir::toNativeSeparators(inventory));
        } else {
            const QString temp =
                inventory + QStringLiteral(".seeding-") + QUuid::createUuid().toString(QUuid::Id128);
            QString e;
            if (copyFolder(demoDir, temp, &e)) {
                pending << Pending{temp, inventory, true};
            } else {
                QDir(temp).removeRecursively();
                report.problems << QStringLiteral("The inventory folder %1 cannot be created: %2")
                                       .arg(QDir::toNativeSeparators(inventory), e);
            }
        }
    }

    if (pending.isEmpty()) {
        report.created += skins;
        return report;
    }
    // Everything built reaches the disk before anything takes its own name, so a name never
    // stands for a file the disk holds only in part.
    bool flushed = syncFileSystemOf(folder.root());
    if (!flushed) {
        flushed = true;
        for (const Pending& p : pending) {
            if (p.folder) {
                QDirIterator it(p.temp, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) flushed = syncToDisk(it.next()) && flushed;
            } else {
                flushed = syncToDisk(p.temp) && flushed;
            }
        }
    }
    for (const Pending& p : pending) {
        const QString where = QDir::toNativeSeparators(p.target);
        if (!flushed) {
            discard(p);
            if (p.target == folder.skinFolder()) skins.clear();
            report.problems << QStringLiteral("%1 cannot be created: cannot flush it to disk").arg(where);
            continue;
        }
        if (p.folder) {
            if (QFileInfo::exists(p.target)) { // made by someone else meanwhile
                discard(p);
                if (p.target == folder.skinFolder()) {
                    skins.clear();
                    if (Result r = writeSkinFiles(folder, &skins); !r) report.problems << r.error;
                }
            } else if (!QDir().rename(p.temp, p.target)) {
                discard(p);
                if (p.target == folder.skinFolder()) skins.clear();
                report.problems << QStringLiteral("The folder %1 cannot be created: cannot rename %2")
                                       .arg(where, QDir::toNativeSeparators(p.temp));
            } else if (p.target == inventory) {
                report.created << inventory;
            }
            continue;
        }
        if (!isEmptyFile(p.target) && QFileInfo::exists(p.target)) { // seeded by someone else meanwhile
            discard(p);
        } else if (::rename(QFile::encodeName(p.temp).constData(), QFile::encodeName(p.target).constData()) !=
                   0) {
            discard(p);
            report.problems << QStringLiteral("The database file %1 cannot be created: cannot rename %2")
                                   .arg(where, QDir::toNativeSeparators(p.temp));
        } else {
            report.created << p.target;
        }
    }
    // The new names reach the disk too.
    syncFileSystemOf(folder.root());
    report.created += skins;
    return report;
}

namespace {

// Makes path private when group or others have any right on it.
void tighten(const QString& path, bool folder, AccessReport& report) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0) return;
    if (S_ISLNK(st.st_mode) || (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))) return;
    if ((st.st_mode & 077) == 0) return;
    const mode_t wanted = st.st_mode & 0700; // the owner's rights stay as they are
    if (::chmod(name.constData(), wanted) == 0)
        report.tightened << QDir::toNativeSeparators(path);
    else
        report.untouchable << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                           QString::fromLocal8Bit(std::strerror(errno)));
}

bool holdsClientRecords(const QString& fileName) {
    for (DbFile f : kAllDbFiles)
        if (fileName.startsWith(data::fileName(f))) return true; // the file, its journal, .previous ...
    return fileName.endsWith(QLatin1String(".ZEMTAL-II")) || fileName.endsWith(QLatin1String(".ZEMTAL-2"));
}

} // namespace

QString AccessReport::notice() const {
    QStringList parts;
    if (!tightened.isEmpty())
        parts << QStringLiteral(
                     "Other accounts of this computer could open these client records; they are now "
                     "private to your account:\n%1")
                     .arg(tightened.join(QLatin1Char('\n')));
    if (!untouchable.isEmpty())
        parts << QStringLiteral("These could not be made private (another account owns them?); ask the "
                                "computer's administrator:\n%1")
                     .arg(untouchable.join(QLatin1Char('\n')));
    return parts.join(QStringLiteral("\n\n"));
}

AccessReport tightenDataFolder(const DataFolder& folder) {
    AccessReport report;
    tighten(folder.root(), true, report);
    const QDir root(folder.root());
    for (const QString& name : root.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (holdsClientRecords(name)) tighten(root.filePath(name), false, report);
    tighten(folder.backupFolder(), true, report);
    const QDir backups(folder.backupFolder());
    for (const QString& name : backups.entryList(QDir::Files | QDir::Hidden | QDir::System))
        tighten(backups.filePath(name), false, report);
    return report;
}

} // namespace zemtal::data
