/*
 * Reads client answers from either a program answer file (an SQLite database) or a workbook (.xlsx
 * or .xls), and writes answer files back in the same table layout. detectSource sniffs the first
 * 16 bytes and readAnswerSource dispatches on the result. Both readers gather raw cell text into a
 * RawValues array, which answersFromValues turns into answers. Each failure carries an
 * ImportFailure code and an English reason, and failureMessage maps the code to a user-facing
 * title and text. ExchangeConfig supplies the sheet name and the site address from the ini file.
 */
#include "reports/answerimport.h"
#include "data/utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include "data/fileops.h"
#include "reports/answerfiletexts.h"
#include "reports/workbook.h"

namespace zemtal::reports {

namespace {

// Builds a result holding only the failure, the kind and the reason; its answers stay default.
ImportResult failed(ImportFailure failure, SourceKind kind, const QString& reason) {
    ImportResult r;
    r.failure = failure;
    r.kind = kind;
    r.reason = reason;
    return r;
}

// Reads the first row (storage order) of the table into values[first - 1 .. last - 1].
QString readFirstRow(QSqlDatabase& db, const QString& table, int first, int last, RawValues& values) {
    // A computed field would run the file's own expressions: an answer file has none.
    QSqlQuery info(db);
    // table_xinfo marks generated and hidden columns with a non-zero hidden value. Plain
    // table_info leaves such columns out, so it could not detect them.
    if (!info.exec(QStringLiteral("PRAGMA table_xinfo(\"%1\")").arg(table)))
        return QStringLiteral("its table %1 cannot be read (%2)").arg(table, info.lastError().text());
    while (info.next())
        if (info.value(QStringLiteral("hidden")).toInt() != 0)
            return QStringLiteral("its table %1 has computed fields").arg(table);
    info.finish();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid LIMIT 1").arg(table)))
        return QStringLiteral("its table %1 cannot be read (%2)").arg(table, q.lastError().text());
    // A table with no row leaves values unchanged, and the caller treats those items as
    // unanswered.
    if (!q.next()) return {}; // no row: every item unanswered
    const QSqlRecord record = q.record();
    for (int n = first; n <= last; ++n) {
        // Fields are named by item number, the same names writeAnswerFile creates. A missing field
        // leaves that item's value untouched.
        const int column = record.indexOf(QString::number(n));
        if (column < 0) continue;
        const QVariant v = q.value(column);
        QString text;
        if (v.isNull()) {
            text.clear();
        } else if (v.typeId() == QMetaType::Double) {
            text = numberText(v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            text = QStringLiteral("(binary data)");
        } else {
            text = v.toString();
        }
        values[n - 1] = text.left(1000);
    }
    return {};
}

} // namespace

ExchangeConfig ExchangeConfig::loadFile(const QString& iniPath) {
    ExchangeConfig c;
    QSettings ini(iniPath, QSettings::IniFormat);
    // Each key is read as trimmed text, so a value made only of spaces counts as empty.
    const auto value = [&ini](const char* key) { return ini.value(QLatin1String(key)).toString().trimmed(); };
    c.sheetName = value("exchange/sheet");
    if (c.sheetName.isEmpty()) c.sheetName = QString::fromLatin1(kDefaultSheetName);
    c.siteAddress = value("exchange/site");
    // The first non-empty value wins, in the order exchange/site, site1, site2, site3, host. For
    // example, with site1 empty and site2 set, site2 is used.
    for (const char* key : {"links/site1", "links/site2", "links/site3", "links/host"})
        if (c.siteAddress.isEmpty()) c.siteAddress = value(key);
    return c;
}

ExchangeConfig ExchangeConfig::load(const data::DataFolder& folder) {
    return loadFile(folder.path(QString::fromLatin1(kConfigFile)));
}

SourceKind detectSource(const QString& path) {
    QFile f(path);
    // A folder, a missing file and a file that cannot be opened all count as Missing.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return SourceKind::Missing;
    const QByteArray head = f.read(16);
    // For an answer file all 16 bytes must match, including the trailing zero; the other two kinds
    // are judged by prefix only.
    if (head == QByteArray("SQLite format 3\0", 16)) return SourceKind::AnswerFile;
    if (head.startsWith("PK\x03\x04")) return SourceKind::Xlsx;
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) return SourceKind::Xls;
    return SourceKind::Unknown;
}

ImportResult readAnswerFile(const QString& path) {
    const QString native = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // The size limit is checked before any parsing. A path that is not a regular file skips this
    // check and is judged by checkDatabaseFile.
    if (info.isFile() && info.size() > kMaxAnswerFileBytes)
        return failed(ImportFailure::AnswerFileRefused, SourceKind::AnswerFile,
                      QStringLiteral("The file %1 is not an answer file of this program: it holds %2 bytes, "
                                     "far more than an answer file.")
                          .arg(native)
                          .arg(info.size()));
    // The kind reported here comes from detectSource, so a file that is not a database is reported
    // as the kind it actually is.
    if (const data::Result check = data::checkDatabaseFile(path, data::DbFile::Exchange); !check)
        return failed(ImportFailure::AnswerFileRefused, detectSource(path), check.error);

    RawValues values;
    QString problem;
    // A unique connection name gives each read its own Qt connection, so repeated or concurrent
    // reads do not collide.
    const QString name = QStringLiteral("zemtal2-answerfile:") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only so the import never changes the file; a locked file is waited on for up
        // to 2000 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open()) {
            problem = QStringLiteral("it cannot be opened (%1)").arg(db.lastError().text());
        } else {
            // Items 1..100 come from Answer, and kFirstB2Item..kItemCount come from B2. B2 is read
            // only when Answer was accepted.
            problem = readFirstRow(db, QStringLiteral("Answer"), 1, 100, values);
            if (problem.isEmpty())
                problem =
                    readFirstRow(db, QStringLiteral("B2"), data::kFirstB2Item, data::kItemCount, values);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!problem.isEmpty())
        return failed(
            ImportFailure::AnswerFileRefused, SourceKind::AnswerFile,
            QStringLiteral("The file %1 is not an answer file of this program: %2.").arg(native, problem));
    ImportResult r;
    r.kind = SourceKind::AnswerFile;
    r.answers = answersFromValues(values);
    return r;
}

ImportResult readSpreadsheet(const QString& path, const ExchangeConfig& config) {
    const SourceKind kind = detectSource(path);
    // The last one-based answer row: items fill rows kFirstAnswerRow through kFirstAnswerRow +
    // kItemCount - 1.
    const int rows = kFirstAnswerRow + data::kItemCount - 1;
    SheetRead sheet;
    if (kind == SourceKind::Xlsx) {
        // The read stops at row `rows` and column kTagColumn; the tag and every answer are taken
        // from that block.
        sheet = readXlsxSheet(path, config.sheetName, rows, kTagColumn);
    } else if (kind == SourceKind::Xls) {
        sheet = readXlsSheet(path, config.sheetName, rows, kTagColumn);
    } else {
        const QString why = kind == SourceKind::Missing
                                ? QStringLiteral("it does not exist or cannot be read")
                                : QStringLiteral("it is not a workbook (.xlsx or .xls)");
        return failed(ImportFailure::BadSpreadsheet, kind,
                      QStringLiteral("%1: %2.").arg(QDir::toNativeSeparators(path), why));
    }
    if (!sheet.ok()) return failed(ImportFailure::BadSpreadsheet, kind, sheet.reason);
    // The tag must match exactly. The reason quotes at most 40 characters of what the cell held.
    if (sheet.cells.at(kTagRow, kTagColumn) != u8(text::kProductTag))
        return failed(ImportFailure::WrongTag, kind,
                      QStringLiteral("%1: cell Z3 of the sheet %2 holds \"%3\", not \"%4\".")
                          .arg(QDir::toNativeSeparators(path), config.sheetName,
                               sheet.cells.at(kTagRow, kTagColumn).left(40), u8(text::kProductTag)));
    RawValues values;
    // Row kFirstAnswerRow + n - 1 holds item n, which is the layout writeAnswerForm produces.
    for (int n = 1; n <= data::kItemCount; ++n)
        values[n - 1] = sheet.cells.at(kFirstAnswerRow + n - 1, kAnswerColumn);
    ImportResult r;
    r.kind = kind;
    r.answers = answersFromValues(values);
    return r;
}

ImportResult readAnswerSource(const QString& path, const ExchangeConfig& config) {
    // Missing and Unknown both become NotRecognised, which failureMessage shows the same way as a
    // bad spreadsheet.
    switch (detectSource(path)) {
    case SourceKind::AnswerFile:
        return readAnswerFile(path);
    case SourceKind::Xlsx:
    case SourceKind::Xls:
        return readSpreadsheet(path, config);
    case SourceKind::Missing:
        return failed(ImportFailure::NotRecognised, SourceKind::Missing,
                      QStringLiteral("%1: the file does not exist or cannot be read.")
                          .arg(QDir::toNativeSeparators(path)));
    case SourceKind::Unknown:
        break;
    }
    return failed(ImportFailure::NotRecognised, SourceKind::Unknown,
                  QStringLiteral("%1: the file is neither an answer file nor a workbook (.xlsx or .xls).")
                      .arg(QDir::toNativeSeparators(path)));
}

QString badSpreadsheetText(const QString& siteAddress) {
    return u8(text::kBadSheetHead) + QLatin1Char('\n') + u8(text::kBadSheetAsk) + QStringLiteral("\n\n") +
           u8(text::kBadSheetSite) + QLatin1Char('\n') + QLatin1Char(' ') + siteAddress + QLatin1Char(' ');
}

// None has no message, so it yields a default ImportMessage.
ImportMessage failureMessage(ImportFailure failure, const ExchangeConfig& config) {
    switch (failure) {
    case ImportFailure::AnswerFileRefused:
        return {MessageKind::Warning, u8(text::kAnswerFileTitle), u8(text::kAnswerFileFailed)};
    case ImportFailure::WrongTag:
        return {MessageKind::Information, u8(text::kWrongTagTitle), u8(text::kWrongTagText)};
    case ImportFailure::BadSpreadsheet:
    case ImportFailure::NotRecognised:
        return {MessageKind::Information, u8(text::kBadSheetTitle), badSpreadsheetText(config.siteAddress)};
    case ImportFailure::None:
        break;
    }
    return {};
}

QString refusedNote(const QList<RefusedAnswer>& refused) {
    return u8(text::kValuesRefused) + QLatin1Char('\n') + refusedList(refused);
}

data::Result writeAnswerFile(const QString& target, const QString& code, const data::AnswerSheet& items,
                             const QString& group) {
    // Items below kFirstB2Item become fields of the single Answer row; the rest go into the B2 row
    // alongside the group. Field names are the item numbers, which readFirstRow looks up.
    data::TableRow answer{QStringLiteral("Answer"), {QStringLiteral("Code")}, {code}};
    data::TableRow b2{QStringLiteral("B2"), {QStringLiteral("Code"), QStringLiteral("Group")}, {code, group}};
    for (int n = 1; n <= data::kItemCount; ++n) {
        data::TableRow& row = n < data::kFirstB2Item ? answer : b2;
        row.fields << QString::number(n);
        row.values << items[n - 1];
    }
    return data::writeDatabaseFile(target, data::DbFile::Exchange, {answer, b2});
}

} // namespace zemtal::reports
