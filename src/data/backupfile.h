#pragma once
// The module Backup: the byte copy behind "BACKUP", and the backup file's proposed name.
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

namespace zemtal::data::BackupFile {

inline constexpr qint64 kChunk = 4048;

// The backup file's name and the choosers' filter.
inline constexpr const char* kNameHead = "در تاريخ";
inline constexpr const char* kNameTime = " ساعت)";
inline constexpr const char* kNameEnd = ")";
inline constexpr const char* kExtension = ".ZEMTAL-II";
inline constexpr const char* kFilter = "Database Backup |*.ZEMTAL-II";

struct CopyResult {
    bool ok = false;
    QString error; // the failure's description
};

// Copies `from` to `to` in chunks of 4048 bytes, calling `between` after each chunk (the
// window processes its events there). The bytes go to a temporary file beside `to`, which
// is flushed, checked to hold exactly the source's length and only then renamed to `to`:
// a copy that fails part-way leaves `to` as it was, and a larger old file leaves no tail.
// The temporary file is private to the account (0600). `verify`, when given, looks at the
// complete temporary file before the rename; a non-empty answer refuses the copy with it.
CopyResult copyFile(const QString& from, const QString& to, const std::function<void()>& between = {},
                    const std::function<QString(const QString&)>& verify = {});

// The time as the window shows it: hours without a leading zero, ".", two-digit minutes.
QString timeText(const QTime& time);

// "ZEMTAL-II" "در تاريخ" <date, form 4> " ساعت)" <time> ")" ".ZEMTAL-II".
QString proposedName(const QDate& date, const QTime& time);

// The choosers' filter, as Qt writes it: "Database Backup (*.ZEMTAL-II)".
QString chooserFilter();

} // namespace zemtal::data::BackupFile
