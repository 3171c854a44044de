#pragma once
// Files written whole and files kept private.
//
// Client records (databases, their journals and copies, backups, answer files, exports,
// reports) are readable by the clinic's own account only: such files are created 0600 and
// folders 0700 from the first moment, whatever the umask, so no other account can open
// them in between. Everything the program creates inside the data folder is private (the
// folder is); a file that holds no client data and goes elsewhere (a blank answer form)
// may keep the usual rights (0666 / 0777 less the umask).
//
// AtomicFile writes a file under a temporary name beside the target and renames it over
// the target only when every byte reached the disk: a full disk or a failed write leaves
// the target as it was and is reported, never a short or empty file called saved.
#include <QFile>
#include <QString>
#include <memory>

#include "data/result.h"

namespace zemtal::data {

enum class FileAccess {
    Private,  // 0600 files, 0700 folders
    Ordinary, // 0666 / 0777 less the umask
};

// Creates a new file (it must not exist) with the access, opened for writing. The file is
// created with its final rights in one step. False with *error when it cannot be created.
bool createNewFile(QFile& file, const QString& path, FileAccess access, QString* error = nullptr);

// Creates path and its missing parents; the folders created get the access. An existing
// folder is left as it is. False with *error when it cannot be made.
bool makeFolder(const QString& path, FileAccess access, QString* error = nullptr);

// A name for a temporary file beside path ("<path>.<tag>-<random>") that does not exist yet.
QString temporaryPathBeside(const QString& path, const char* tag);

// Writes bytes to path through an AtomicFile.
Result writeFileWhole(const QString& path, const QByteArray& bytes, FileAccess access);

// Flushes a closed or open file's data to the disk (fsync); false on failure.
bool syncToDisk(const QString& path);
// Flushes the folder holding path, so a rename in it survives a power cut.
void syncFolderOf(const QString& path);

class AtomicFile {
public:
    explicit AtomicFile(const QString& target, FileAccess access = FileAccess::Private);
    ~AtomicFile(); // a file never committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside the target. False with errorString() when it cannot.
    bool open();
    // The temporary file, open for writing (unbuffered: a failed write fails at once).
    QFile& device() { return *temp_; }
    QString temporaryPath() const { return tempPath_; }
    const QString& target() const { return target_; }

    // Writes bytes; false (and the file is spoiled for commit) when not all were written.
    bool write(const QByteArray& bytes);
    // Flushes, checks that every write succeeded and the size on disk is the size written
    // (or, for a file filled by someone else through device(), the size it holds), syncs,
    // renames the file over the target and syncs the folder. On failure the target is
    // unchanged, the temporary file is removed, and the result names the file and reason.
    Result commit();
    // Removes the temporary file without touching the target.
    void discard();
    QString errorString() const { return error_; }

private:
    QString target_;
    FileAccess access_;
    QString tempPath_;
    std::unique_ptr<QFile> temp_;
    qint64 written_ = 0;
    bool writeFailed_ = false;
    QString error_;
};

} // namespace zemtal::data
