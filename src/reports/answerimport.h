#pragma once
// Bringing answers in from outside: answer files (*.ZEMTAL-2, an SQLite file with the
// tables Answer and B2) and answer spreadsheets (.xlsx, .xls). The kind is told by the
// file's first bytes, not by its name. Everything read goes through answersFromValues:
// only "1", "2" or empty comes out, refused values are listed.
#include <QString>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/result.h"
#include "reports/answervalues.h"
#include "scoring/messages.h"

namespace zemtal::reports {

// The spreadsheet's marker sheet and the maker's address of the "Error A4" text, from the
// [exchange] section of zemtal2.ini (sheet=, site=). Without a sheet name the form uses
// kDefaultSheetName; without a site the first of [links] site1..3, else [links] host.
struct ExchangeConfig {
    QString sheetName;
    QString siteAddress;
    static ExchangeConfig loadFile(const QString& iniPath);
    static ExchangeConfig load(const data::DataFolder& folder);
};
inline constexpr char kDefaultSheetName[] = "ZEMTAL-II";
inline constexpr char kConfigFile[] = "zemtal2.ini";

// The cells of the form: the tag in Z3, item i in C(i + 1).
inline constexpr int kTagRow = 3;
inline constexpr int kTagColumn = 26;   // Z
inline constexpr int kAnswerColumn = 3; // C
inline constexpr int kFirstAnswerRow = 2;

enum class SourceKind { Missing, AnswerFile, Xlsx, Xls, Unknown };
SourceKind detectSource(const QString& path);

// The largest answer file read: a real one holds two rows.
inline constexpr qint64 kMaxAnswerFileBytes = 16ll << 20;

enum class ImportFailure {
    None,
    AnswerFileRefused, // not an answer file: "در بارگذاري فايل خطايي رخ داده است"
    WrongTag,          // Z3 is not exactly the tag: "Error A1"
    BadSpreadsheet,    // any other failure of a spreadsheet: "Error A4"
    NotRecognised,     // neither an answer file nor a workbook (the command line)
};

struct ImportResult {
    ImportFailure failure = ImportFailure::None;
    QString reason; // English: the file and what is wrong with it
    SourceKind kind = SourceKind::Unknown;
    LoadedAnswers answers;
    bool ok() const { return failure == ImportFailure::None; }
};

// Checks the file as an answer file (read-only: an SQLite database with the tables Answer
// and B2 and their fields, no computed fields) and reads the first row of each.
ImportResult readAnswerFile(const QString& path);
// The marker sheet of an .xlsx or .xls (by content), Z3 and C2..C176.
ImportResult readSpreadsheet(const QString& path, const ExchangeConfig& config);
// Either, by the file's content.
ImportResult readAnswerSource(const QString& path, const ExchangeConfig& config);

// The message the exchange window shows for a failure (kind, title, text), the reason not
// included.
struct ImportMessage {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
};
ImportMessage failureMessage(ImportFailure failure, const ExchangeConfig& config);
// The "Error A4" text with the maker's address.
QString badSpreadsheetText(const QString& siteAddress);
// The note that follows a load that refused some values (our own text).
QString refusedNote(const QList<RefusedAnswer>& refused);

// Writes an answer file of the client's answers to target (replacing it, atomically):
// tables Answer (Code, items 1..100) and B2 (Code, Group, items 101..175), one row each.
data::Result writeAnswerFile(const QString& target, const QString& code, const data::AnswerSheet& items,
                             const QString& group = QString());

} // namespace zemtal::reports
