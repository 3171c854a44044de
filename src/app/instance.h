#pragma once
// Only one copy of the program works on a data folder at a time. The lock is a QLockFile
// in the data folder: it holds the owner's process id, so a lock left behind by a run that
// crashed is recognised as stale and taken over; a running copy's lock never goes stale
// by age.
#include <QLockFile>
#include <QString>
#include <memory>

class QWidget;

namespace zemtal::ui {

inline constexpr char kLockFile[] = "zemtal2.lock";

class SingleInstance {
public:
    explicit SingleInstance(const QString& dataRoot);
    // True when this process now holds the lock (or already did).
    bool acquire();
    bool held() const { return held_; }
    QString lockPath() const { return path_; }
    // After a failed acquire(): true when a live copy of the program holds the lock; false
    // when the lock file could not be made at all (a read-only or missing folder ...).
    bool heldByAnother() const { return heldByAnother_; }
    // After a failed acquire() that was not another copy: why, naming the folder.
    QString failureReason() const { return reason_; }

private:
    QString path_;
    bool heldByAnother_ = false;
    QString reason_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

// Start-up step 1: when another copy holds the lock, shows "برنامه در حال اجراست"
// (title "Warnnig", information icon) and returns false; the caller then ends. When the
// lock cannot be taken for another reason (the folder is read-only, missing or not a
// folder) the message names the folder and the reason instead.
bool claimSingleInstance(SingleInstance& instance, QWidget* parent = nullptr);
// The message for a lock that acquire() could not take.
void explainInstanceRefusal(const SingleInstance& instance, QWidget* parent = nullptr);

} // namespace zemtal::ui
