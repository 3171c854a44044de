#include "app/instance.h"

#include <QDir>

#include "gui/common/apptexts.h"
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
    return held_;
}

bool claimSingleInstance(SingleInstance& instance, QWidget* parent) {
    if (instance.acquire()) return true;
    Dialogs::message(parent, MessageKind::Information, QString::fromUtf8(text::kAlreadyRunningTitle),
                     QString::fromUtf8(text::kAlreadyRunning));
    return false;
}

} // namespace zemtal::ui
