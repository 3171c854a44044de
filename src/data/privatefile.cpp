/*
 * Creates files and folders with their final rights in the same call (POSIX open and mkdir with
 * explicit modes, which the umask can only narrow), and writes whole files atomically.
 * AtomicFile::open creates a hidden temporary file beside the target through createNewFile. write
 * appends to it and records any short write. commit flushes, fsyncs, checks the size on disk,
 * renames the file over the target and then syncs the folder. Every failure, and the destructor,
 * removes the temporary file, so the target is replaced either completely or not at all.
 */
#include "data/privatefile.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zemtal::data {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString lastSystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

mode_t fileMode(FileAccess access) {
    return access == FileAccess::Private ? 0600 : 0666;
}

mode_t folderMode(FileAccess access) {
    return access == FileAccess::Private ? 0700 : 0777;
}

} // namespace

bool createNewFile(QFile& file, const QString& path, FileAccess access, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL: a file (or a link planted under the name) is never reused with wider rights.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode(access));
    if (fd < 0) {
        if (error) *error = QStringLiteral("%1 cannot be created: %2").arg(native(path), lastSystemError());
        return false;
    }
    file.setFileName(path);
    // Once this succeeds, QFile owns the descriptor and closes it. If it fails, the descriptor is
    // closed here and the file just made is unlinked, so no empty file stays behind.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        if (error) *error = QStringLiteral("%1 cannot be opened: %2").arg(native(path), file.errorString());
        return false;
    }
    return true;
}

// Recurses up to the first folder that exists and creates the missing ones top-down. For example,
// with only /a present, /a/b/c makes /a/b and then c. The parent != clean test stops the recursion
// at the root, whose parent is itself.
bool makeFolder(const QString& path, FileAccess access, QString* error) {
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir()) return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !QFileInfo(parent).isDir() && !makeFolder(parent, access, error)) return false;
    const QByteArray name = QFile::encodeName(clean);
    // EEXIST is accepted because the name may appear between the isDir test and mkdir. The check
    // below then rejects the case where that name is a file.
    if (::mkdir(name.constData(), folderMode(access)) != 0 && errno != EEXIST) {
        if (error) *error = QStringLiteral("%1 cannot be created: %2").arg(native(clean), lastSystemError());
        return false;
    }
    if (!QFileInfo(clean).isDir()) {
        if (error) *error = QStringLiteral("%1 exists and is not a folder").arg(native(clean));
        return false;
    }
    return true;
}

// Id128 gives 32 hex digits with no braces, so the name is <path>.<tag>-<32 hex>.
QString temporaryPathBeside(const QString& path, const char* tag) {
    return path + QLatin1Char('.') + QLatin1String(tag) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128);
}

bool syncToDisk(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolderOf(const QString& path) {
    const QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced is passed over silently; the caller gets no result.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Result writeFileWhole(const QString& path, const QByteArray& bytes, FileAccess access) {
    AtomicFile file(path, access);
    // On an early failure the AtomicFile destructor removes the temporary file. commit removes it
    // itself when it fails.
    if (!file.open() || !file.write(bytes))
        return Result::failure(
            QStringLiteral("The file %1 was not written: %2").arg(native(path), file.errorString()));
    return file.commit();
}

AtomicFile::AtomicFile(const QString& target, FileAccess access) : target_(target), access_(access) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open() {
    // Starts over: any earlier temporary file is removed and the counters are reset, so open may
    // be called again on the same object.
    discard();
    error_.clear();
    written_ = 0;
    writeFailed_ = false;
    if (QFileInfo(target_).isDir()) {
        error_ = QStringLiteral("%1 is a folder").arg(native(target_));
        return false;
    }
    // A hidden name in the target's folder: the rename stays within one file system.
    const QFileInfo info(target_);
    // For target /d/f.db, the temporary file is /d/.f.db.part-<hex>.
    tempPath_ = temporaryPathBeside(info.absolutePath() + QStringLiteral("/.") + info.fileName(), "part");
    temp_ = std::make_unique<QFile>();
    QString e;
    if (!createNewFile(*temp_, tempPath_, access_, &e)) {
        error_ = e;
        temp_.reset();
        tempPath_.clear();
        return false;
    }
    return true;
}

bool AtomicFile::write(const QByteArray& bytes) {
    if (!temp_ || !temp_->isOpen()) {
        error_ = QStringLiteral("%1 is not open").arg(native(target_));
        return false;
    }
    // The file is unbuffered, so a full disk shows up here as a short count rather than later at
    // flush.
    const qint64 n = temp_->write(bytes);
    if (n != bytes.size()) {
        writeFailed_ = true;
        error_ = temp_->errorString().isEmpty() ? QStringLiteral("not every byte was written")
                                                : temp_->errorString();
        return false;
    }
    written_ += n;
    return true;
}

Result AtomicFile::commit() {
    // Each failure path goes through this lambda: it records the reason, removes the temporary
    // file and leaves the target untouched.
    auto fail = [&](const QString& why) {
        error_ = why;
        discard();
        return Result::failure(QStringLiteral("The file %1 was not written: %2").arg(native(target_), why));
    };
    if (!temp_) return fail(error_.isEmpty() ? QStringLiteral("it was never opened") : error_);
    if (writeFailed_) return fail(error_);
    if (!temp_->flush() || temp_->error() != QFileDevice::NoError)
        return fail(temp_->errorString().isEmpty() ? QStringLiteral("the data could not be flushed")
                                                   : temp_->errorString());
    // written_ is zero when the data came through device() rather than write(), so the temporary
    // file's own size is what gets checked.
    const qint64 expected = written_ > 0 ? written_ : temp_->size();
    if (::fsync(temp_->handle()) != 0)
        return fail(QStringLiteral("it could not be flushed to disk (%1)").arg(lastSystemError()));
    temp_->close();
    // Measured after close, from the file system, so it reflects what actually reached the file.
    const qint64 onDisk = QFileInfo(tempPath_).size();
    if (onDisk != expected)
        return fail(QStringLiteral("only %1 of %2 bytes reached the disk").arg(onDisk).arg(expected));
    std::error_code ec;
    // A rename within one folder replaces an existing target in a single step.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tempPath_).toStdString()),
                            std::filesystem::path(QFile::encodeName(target_).toStdString()), ec);
    if (ec) return fail(QString::fromStdString(ec.message()));
    // Cleared before the folder sync so that a later discard has no name left to remove.
    tempPath_.clear();
    temp_.reset();
    syncFolderOf(target_);
    return Result::success();
}

// A second call finds nothing to close or remove, which lets the destructor call it after commit
// or discard.
void AtomicFile::discard() {
    if (temp_) {
        temp_->close();
        temp_.reset();
    }
    if (!tempPath_.isEmpty()) {
        QFile::remove(tempPath_);
        tempPath_.clear();
    }
}

} // namespace zemtal::data
