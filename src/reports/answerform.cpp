#include "reports/answerform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <filesystem>
#include <xlsxwriter.h>

#include "data/clients.h"
#include "reports/answerimport.h"
#include "reports/exchangetexts.h"
#include "reports/workbook.h"

namespace zemtal::reports {

namespace {

QByteArray u8bytes(const QString& s) {
    return s.toUtf8();
}

} // namespace

QStringList itemTexts(const data::Store& store) {
    QStringList texts;
    for (int n = 0; n < data::kItemCount; ++n) texts << QString();
    QSqlDatabase db = store.database(data::DbFile::Main);
    if (!db.isOpen()) return texts;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, MATN FROM QUS ORDER BY rowid"))) return texts;
    while (q.next()) {
        bool ok = false;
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
    const QString partial = target + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray partialName = QFile::encodeName(partial);

    lxw_workbook* book = workbook_new(partialName.constData());
    if (!book) return fail(QStringLiteral("the folder cannot be written"));
    const QByteArray sheetBytes = u8bytes(sheetName);
    if (workbook_validate_sheet_name(book, sheetBytes.constData()) != LXW_NO_ERROR) {
        workbook_close(book);
        QFile::remove(partial);
        return fail(QStringLiteral("\"%1\" cannot be the name of a sheet").arg(sheetName));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetBytes.constData());
    worksheet_right_to_left(sheet);

    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_bg_color(heading, 0xDDDDDD);
    lxw_format* wrap = workbook_add_format(book);
    format_set_text_wrap(wrap);
    format_set_align(wrap, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* answer = workbook_add_format(book);
    format_set_align(answer, LXW_ALIGN_CENTER);
    format_set_border(answer, LXW_BORDER_THIN);
    format_set_bg_color(answer, 0xFFFFCC);
    format_set_unlocked(answer);

    worksheet_set_column(sheet, 0, 0, 8, nullptr);
    worksheet_set_column(sheet, 1, 1, 80, wrap);
    worksheet_set_column(sheet, 2, 2, 14, nullptr);
    worksheet_write_string(sheet, 0, 0, text::form::kNumber, heading);
    worksheet_write_string(sheet, 0, 1, text::form::kItem, heading);
    worksheet_write_string(sheet, 0, 2, text::form::kAnswer, heading);
    worksheet_write_string(sheet, kTagRow - 1, kTagColumn - 1, text::kProductTag, nullptr);
    for (int n = 1; n <= data::kItemCount; ++n) {
        const lxw_row_t row = lxw_row_t(kFirstAnswerRow + n - 2);
        worksheet_write_number(sheet, row, 0, n, nullptr);
        const QByteArray item = u8bytes(n - 1 < texts.size() ? texts[n - 1] : QString());
        if (!item.isEmpty()) worksheet_write_string(sheet, row, 1, item.constData(), nullptr);
        worksheet_write_blank(sheet, row, kAnswerColumn - 1, answer);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    const char* choices[] = {"1", "2", nullptr};
    lxw_data_validation check{};
    check.validate = LXW_VALIDATION_TYPE_LIST;
    check.value_list = const_cast<char**>(choices);
    check.input_title = const_cast<char*>(text::form::kInputTitle);
    check.input_message = const_cast<char*>(text::form::kInputMessage);
    check.error_title = const_cast<char*>(text::form::kErrorTitle);
    check.error_message = const_cast<char*>(text::form::kErrorMessage);
    check.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
    worksheet_data_validation_range(sheet, kFirstAnswerRow - 1, kAnswerColumn - 1,
                                    lxw_row_t(kFirstAnswerRow + data::kItemCount - 2), kAnswerColumn - 1,
                                    &check);

    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    }
    // Read back what was written before it replaces anything.
    const SheetRead back = readXlsxSheet(partial, sheetName, kTagRow, kTagColumn);
    if (!back.ok() || back.cells.at(kTagRow, kTagColumn) != QString::fromUtf8(text::kProductTag)) {
        QFile::remove(partial);
        return fail(QStringLiteral("it did not read back as an answer form") +
                    (back.ok() ? QString() : QStringLiteral(" (%1)").arg(back.reason)));
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partialName.toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
    if (ec) {
        QFile::remove(partial);
        return fail(QString::fromStdString(ec.message()));
    }
    return data::Result::success();
}

} // namespace zemtal::reports
