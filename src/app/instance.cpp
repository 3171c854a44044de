#include "app/instance.h"

#include <QDir>
#include <QFileInfo>

#include "app/startuptexts.h"
#include "gui/common/dialogs.h"

namespace zemtal::ui {

SingleInstance::SingleInstance(const QString& dataRoot)
    : path_(QDir(dataRoot).filePath(QString::fromLatin1(kLockFile))) {}

bool SingleInstance::acquire() {
    if (held_) return true;
    lock_ = std::make_unique<QLockFile>(path_);
    // 0: a lock is stale only when its owner process is gone, never because it is old.
    lock_->setStaleLockTime(0);
    // tryLock takes over a lock whose owner process no longer runs.
    held_ = lock_->tryLock(0);
    // The lock file holds a process id, nothing of a client, but nothing in the data folder
    // is readable by other accounts.
    if (held_) QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Held by another copy only when the lock file names a process that runs (a lock file
    // that cannot be read is no copy of the program).
    qint64 pid = 0;
    QString host, app;
    heldByAnother_ = !held_ && lock_->error() == QLockFile::LockFailedError &&
                     lock_->getLockInfo(&pid, &host, &app) && pid > 0;
    reason_.clear();
    if (!held_ && !heldByAnother_) {
        const QFileInfo folder(QFileInfo(path_).absolutePath());
        QString why;
        if (!folder.exists())
            why = QStringLiteral("the folder does not exist");
        else if (!folder.isDir())
            why = QStringLiteral("it is not a folder");
        else if (QFileInfo(path_).isDir())
            why = QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(path_));
        else if (lock_->error() == QLockFile::PermissionError)
            why = QStringLiteral("the folder cannot be written (no permission, or a read-only disk)");
        else
            why = QStringLiteral("the lock file %1 cannot be created").arg(QDir::toNativeSeparators(path_));
        reason_ = QStringLiteral("The data folder %1 cannot be used: %2.")
                      .arg(QDir::toNativeSeparators(folder.absoluteFilePath()), why);
    }
    return held_;
}

bool claimSingleInstance(SingleInstance& instance, QWidget* parent) {
    if (instance.acquire()) return true;
    explainInstanceRefusal(instance, parent);
    return false;
}

void explainInstanceRefusal(const SingleInstance& instance, QWidget* parent) {
    if (!instance.heldByAnother()) {
        Dialogs::message(parent, MessageKind::Warning, QString::fromUtf8(text::kDataFolderProblem),
                         instance.failureReason());
        return;
    }
    Dialogs::message(parent, MessageKind::Information, QString::fromUtf8(text::kAlreadyRunningTitle),
                     QString::fromUtf8(text::kAlreadyRunning));
}

} // namespace zemtal::ui
