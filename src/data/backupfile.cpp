/*
 * Copies a file through a temporary file in the destination's folder, written in chunks, synced,
 * length-checked and only then renamed over the destination. Any early return leaves the partial
 * file to QTemporaryFile, which removes it when it goes out of scope. The backup's proposed file
 * name and the choosers' filter are built from the header's constants.
 */
#include "data/backupfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <filesystem>

#include "data/persiancalendar.h"
#include "data/utf8.h"
#include "scoring/messages.h"

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace zemtal::data::BackupFile {

namespace {

// Windows takes the wide form; elsewhere the bytes come from QFile::encodeName, so std::filesystem
// names the same file QFile opened.
std::filesystem::path nativePath(const QString& p) {
#if defined(Q_OS_WIN)
    return std::filesystem::path(p.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(p).toStdString());
#endif
}

// Flushes Qt's buffer and, on Unix, fsyncs the descriptor so the bytes are on disk before the
// rename makes them the destination; other platforms only flush.
bool syncToDisk(QFile& f) {
    if (!f.flush()) return false;
#if defined(Q_OS_UNIX)
    return ::fsync(f.handle()) == 0;
#else
    return true;
#endif
}
} // namespace

CopyResult copyFile(const QString& from, const QString& to, const std::function<void()>& between) {
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly))
        return {false, src.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(from)};
    const qint64 length = src.size();

    const QFileInfo target(to);
    if (target.isDir()) return {false, QDir::toNativeSeparators(to) + QStringLiteral(" is a folder")};
    // The dot-prefixed name lies in the destination's own folder, so the rename below stays on one
    // file system; QTemporaryFile fills the XXXXXX with unique characters.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                       QStringLiteral(".XXXXXX.part"));
    if (!tmp.open())
        return {false,
                tmp.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(target.absolutePath())};

    QByteArray chunk;
    qint64 copied = 0;
    // Reads at most kChunk bytes per pass: a 10000-byte source goes as 4048, 4048 and 1904, with
    // `between` called after each of the three.
    while (copied < length) {
        const qint64 want = std::min(kChunk, length - copied);
        chunk = src.read(want);
        if (chunk.size() != want)
            return {false, src.errorString().isEmpty() ? QStringLiteral("The source file ended early")
                                                       : src.errorString()};
        if (tmp.write(chunk) != chunk.size()) return {false, tmp.errorString()};
        copied += want;
        if (between) between();
    }
    if (!syncToDisk(tmp)) return {false, tmp.errorString()};
    // atEnd catches a source that grew after its size was taken.
    if (tmp.size() != length || !src.atEnd())
        return {false, QStringLiteral("The copy does not have the length of the source")};
    tmp.close();

    // Replace the destination in one step (an existing file is replaced whole).
    std::error_code ec;
    std::filesystem::rename(nativePath(tmp.fileName()), nativePath(target.absoluteFilePath()), ec);
    if (ec)
        return {false,
                QString::fromStdString(ec.message()) + QStringLiteral(": ") + QDir::toNativeSeparators(to)};
    // The temporary name no longer exists after the rename, so automatic removal is turned off.
    tmp.setAutoRemove(false);
    return {true, {}};
}

QString timeText(const QTime& time) {
    // For example 9:05 gives "9.05" and 14:30 gives "14.30".
    return time.toString(QStringLiteral("h.mm"));
}

QString proposedName(const QDate& date, const QTime& time) {
    return u8(kAppTitle) + u8(kNameHead) + data::PersianCalendar::persianDate(date, 4) + u8(kNameTime) +
           timeText(time) + u8(kNameEnd) + u8(kExtension);
}

QString chooserFilter() {
    const QString f = u8(kFilter);
    // Splits at the first '|' and trims both halves; text without a bar is returned as it is.
    const qsizetype bar = f.indexOf(QLatin1Char('|'));
    if (bar < 0) return f;
    return f.left(bar).trimmed() + QStringLiteral(" (") + f.mid(bar + 1).trimmed() + QStringLiteral(")");
}

} // namespace zemtal::data::BackupFile
