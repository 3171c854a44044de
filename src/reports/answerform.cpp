/*
 * Builds the blank answer workbook with libxlsxwriter, which is loaded at run time through dlopen,
 * and reads the item texts from the main database to fill it. xlsxWriter() resolves the library
 * and every listed function once per process, and writeAnswerForm refuses to start when that
 * failed. The form is written to a uniquely named partial file, closed, read back through
 * readXlsxSheet to confirm the product tag, and only then renamed over the target. Every failure
 * after the workbook is created removes the partial file. The row and column constants are
 * one-based, so the calls that use them subtract one.
 */
#include "reports/answerform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <xlsxwriter.h>

#include "data/clients.h"
#include "reports/answerfiletexts.h"
#include "reports/answerimport.h"
#include "reports/workbook.h"

namespace zemtal::reports {

namespace {

QByteArray u8bytes(const QString& s) {
    return s.toUtf8();
}

// libxlsxwriter zips through the system minizip, whose functions (zipOpen, zipClose ...)
// have the same unversioned names as QuaZip's own copy with a different interface. Linked
// normally, one of the two would call the other's functions and crash. So the library is
// loaded on its own with RTLD_DEEPBIND: its calls resolve within its own dependencies first.
#define ZEMTAL_XLSX_FUNCTIONS(X)                                                                             \
    X(workbook_new)                                                                                          \
    X(workbook_validate_sheet_name)                                                                          \
    X(workbook_add_worksheet)                                                                                \
    X(workbook_add_format)                                                                                   \
    X(workbook_close)                                                                                        \
    X(worksheet_right_to_left)                                                                               \
    X(worksheet_set_column)                                                                                  \
    X(worksheet_write_string)                                                                                \
    X(worksheet_write_number)                                                                                \
    X(worksheet_write_blank)                                                                                 \
    X(worksheet_freeze_panes)                                                                                \
    X(worksheet_data_validation_range)                                                                       \
    X(format_set_bold)                                                                                       \
    X(format_set_align)                                                                                      \
    X(format_set_bg_color)                                                                                   \
    X(format_set_text_wrap)                                                                                  \
    X(format_set_border)                                                                                     \
    X(format_set_unlocked)                                                                                   \
    X(lxw_strerror)

// The X-macro gives each function a pointer typed from its declaration in xlsxwriter.h, so the
// dlsym results are called with the header's signatures.
struct XlsxWriter {
#define ZEMTAL_XLSX_POINTER(name) decltype(&::name) name = nullptr;
    ZEMTAL_XLSX_FUNCTIONS(ZEMTAL_XLSX_POINTER)
#undef ZEMTAL_XLSX_POINTER
    QString error; // why the library is not available
};

const XlsxWriter& xlsxWriter() {
    static XlsxWriter api;
    static std::once_flag once;
    // call_once makes the load happen exactly once, even when several threads ask at the same
    // time. Later calls return the same outcome, whether it succeeded or failed.
    std::call_once(once, [] {
        void* lib = nullptr;
        // The soname configured in the build is tried first, then the unversioned name.
        for (const char* name : {ZEMTAL_XLSXWRITER_SONAME, "libxlsxwriter.so"}) {
            lib = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
            if (lib) break;
        }
        if (!lib) {
            api.error = QStringLiteral("the library libxlsxwriter cannot be loaded (%1)")
                            .arg(QString::fromLocal8Bit(::dlerror()));
            return;
        }
// Every symbol is looked up even after one is missing, but error keeps only the first missing
// name.
#define ZEMTAL_XLSX_LOAD(name)                                                                               \
    api.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));                                     \
    if (!api.name && api.error.isEmpty())                                                                    \
        api.error = QStringLiteral("the library libxlsxwriter lacks %1").arg(QLatin1String(#name));
        ZEMTAL_XLSX_FUNCTIONS(ZEMTAL_XLSX_LOAD)
#undef ZEMTAL_XLSX_LOAD
    });
    return api;
}

} // namespace

QStringList itemTexts(const data::Store& store) {
    QStringList texts;
    // Pre-filling kItemCount empty strings keeps the indexes fixed whatever QUS holds. A database
    // that is not open, or a failed query, returns them all empty.
    for (int n = 0; n < data::kItemCount; ++n) texts << QString();
    QSqlDatabase db = store.database(data::DbFile::Main);
    if (!db.isOpen()) return texts;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, MATN FROM QUS ORDER BY rowid"))) return texts;
    while (q.next()) {
        bool ok = false;
        // IDs are read as text and trimmed, so " 12 " fills texts[11]. Non-numbers and IDs outside
        // 1..kItemCount are skipped, and for a repeated ID the row earliest in rowid order wins.
        const int n = q.value(0).toString().trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= data::kItemCount && texts[n - 1].isEmpty())
            texts[n - 1] = q.value(1).toString();
    }
    return texts;
}

data::Result writeAnswerForm(const QString& target, const QString& sheetName, const QStringList& texts) {
    const QString native = QDir::toNativeSeparators(target);
    auto fail = [&](const QString& why) {
        return data::Result::failure(QStringLiteral("The form %1 was not written: %2.").arg(native, why));
    };
    if (QFileInfo(target).isDir()) return fail(QStringLiteral("it is a folder"));
    // The partial file sits beside the target, so the final rename stays within one directory. The
    // random 128-bit id keeps two writers from sharing a partial file.
    const QString partial = target + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    // encodeName gives the file system's byte form of the name, which is used both for the library
    // and for the rename.
    const QByteArray partialName = QFile::encodeName(partial);
    const XlsxWriter& x = xlsxWriter();
    if (!x.error.isEmpty()) return fail(x.error);

    lxw_workbook* book = x.workbook_new(partialName.constData());
    if (!book) return fail(QStringLiteral("the folder cannot be written"));
    const QByteArray sheetBytes = u8bytes(sheetName);
    // The workbook must still be closed to free it, and closing writes the partial file, so that
    // file is removed afterwards.
    if (x.workbook_validate_sheet_name(book, sheetBytes.constData()) != LXW_NO_ERROR) {
        x.workbook_close(book);
        QFile::remove(partial);
        return fail(QStringLiteral("\"%1\" cannot be the name of a sheet").arg(sheetName));
    }
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, sheetBytes.constData());
    x.worksheet_right_to_left(sheet);

    // heading is bold and centred on a fill colour. wrap wraps item text at the top of its cell.
    // answer is centred with a thin border and a fill, and unlocked so the answer cells stay
    // editable under sheet protection.
    lxw_format* heading = x.workbook_add_format(book);
    x.format_set_bold(heading);
    x.format_set_align(heading, LXW_ALIGN_CENTER);
    x.format_set_bg_color(heading, 0xDDDDDD);
    lxw_format* wrap = x.workbook_add_format(book);
    x.format_set_text_wrap(wrap);
    x.format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* answer = x.workbook_add_format(book);
    x.format_set_align(answer, LXW_ALIGN_CENTER);
    x.format_set_border(answer, LXW_BORDER_THIN);
    x.format_set_bg_color(answer, 0xFFFFCC);
    x.format_set_unlocked(answer);

    // Column widths in character units: 8 for the numbers, 80 for the item texts, 14 for the
    // answers. Column B also gets wrap as its default format.
    x.worksheet_set_column(sheet, 0, 0, 8, nullptr);
    x.worksheet_set_column(sheet, 1, 1, 80, wrap);
    x.worksheet_set_column(sheet, 2, 2, 14, nullptr);
    x.worksheet_write_string(sheet, 0, 0, text::form::kNumber, heading);
    x.worksheet_write_string(sheet, 0, 1, text::form::kItem, heading);
    x.worksheet_write_string(sheet, 0, 2, text::form::kAnswer, heading);
    // The tag goes into the one-based cell (kTagRow, kTagColumn), converted to libxlsxwriter's
    // zero-based indexes. readSpreadsheet refuses any sheet without it.
    x.worksheet_write_string(sheet, kTagRow - 1, kTagColumn - 1, text::kProductTag, nullptr);
    for (int n = 1; n <= data::kItemCount; ++n) {
        // Item n goes to one-based row kFirstAnswerRow + n - 1, written zero-based. For example,
        // if kFirstAnswerRow is 2, item 1 lands at index 1, which is the sheet's second row.
        const lxw_row_t row = lxw_row_t(kFirstAnswerRow + n - 2);
        x.worksheet_write_number(sheet, row, 0, n, nullptr);
        // If the list is shorter than kItemCount, the text cells of the remaining items are left
        // unwritten instead of reading past the list's end.
        const QByteArray item = u8bytes(n - 1 < texts.size() ? texts[n - 1] : QString());
        if (!item.isEmpty()) x.worksheet_write_string(sheet, row, 1, item.constData(), nullptr);
        // Blank cells carry the answer format, so unanswered rows still show the border and the
        // fill.
        x.worksheet_write_blank(sheet, row, kAnswerColumn - 1, answer);
    }
    // Freezes the first row so the heading stays in view while scrolling.
    x.worksheet_freeze_panes(sheet, 1, 0);

    // libxlsxwriter reads the choice list up to its terminating null. The const_casts are needed
    // because the struct's fields are non-const char*.
    const char* choices[] = {"1", "2", nullptr};
    lxw_data_validation check{};
    check.validate = LXW_VALIDATION_TYPE_LIST;
    check.value_list = const_cast<char**>(choices);
    check.input_title = const_cast<char*>(text::form::kInputTitle);
    check.input_message = const_cast<char*>(text::form::kInputMessage);
    check.error_title = const_cast<char*>(text::form::kErrorTitle);
    check.error_message = const_cast<char*>(text::form::kErrorMessage);
    // The stop error type refuses any entry other than the listed choices instead of merely
    // warning.
    check.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
    // The range spans exactly kItemCount rows, from the first answer row to the last, in the
    // answer column only.
    x.worksheet_data_validation_range(sheet, kFirstAnswerRow - 1, kAnswerColumn - 1,
                                      lxw_row_t(kFirstAnswerRow + data::kItemCount - 2), kAnswerColumn - 1,
                                      &check);

    // libxlsxwriter writes the file when the workbook is closed, so disk errors surface here.
    const lxw_error closed = x.workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        return fail(QString::fromUtf8(x.lxw_strerror(closed)));
    }
    // Read back what was written before it replaces anything.
    const SheetRead back = readXlsxSheet(partial, sheetName, kTagRow, kTagColumn);
    // Only rows and columns up to the tag cell are read back. A read failure adds the reader's
    // reason in parentheses, while a wrong tag gives the bare message.
    if (!back.ok() || back.cells.at(kTagRow, kTagColumn) != QString::fromUtf8(text::kProductTag)) {
        QFile::remove(partial);
        return fail(QStringLiteral("it did not read back as an answer form") +
                    (back.ok() ? QString() : QStringLiteral(" (%1)").arg(back.reason)));
    }
    std::error_code ec;
    // On POSIX, rename replaces an existing target in one step. On failure the partial file is
    // removed and the target keeps its old content.
    std::filesystem::rename(std::filesystem::path(partialName.toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec) {
        QFile::remove(partial);
        return fail(QString::fromStdString(ec.message()));
    }
    return data::Result::success();
}

} // namespace zemtal::reports
