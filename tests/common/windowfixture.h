#pragma once
// A seeded data folder in a temporary directory with a store on it, clients registered
// with chosen answers, and the message facade in scripted mode.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "common/fixtures.h"
#include "gui/common/dialogs.h"

namespace zemtal::testing {

struct WindowFixture : SeededDataFolder {
    std::unique_ptr<data::Store> store;

    WindowFixture() {
        store = std::make_unique<data::Store>(data::DataFolder(root));
        ui::Dialogs::setScripted(true);
        ui::Dialogs::clearRecorded();
    }
    ~WindowFixture() { store->closeAll(); }

    data::Clients clients() const { return data::Clients(*store); }

    // Registers a client; Pattern::None leaves it without Answer and B2 rows.
    data::Client add(const QString& code, const QString& sex, const QString& admition, Pattern answers) {
        data::Client c;
        c.code = code;
        c.firstName = u8("سارا");
        c.lastName = u8("احمدي");
        c.sex = sex;
        c.age = QStringLiteral("31");
        c.marital = u8("مجرد");
        c.education = u8("ليسانس");
        c.group = QStringLiteral("C");
        c.admition = admition;
        c.date = QStringLiteral("1402/11/05");
        c.time = QStringLiteral("09:30:00");
        if (data::Result r = clients().create(c); !r) qFatal("registration failed: %s", qPrintable(r.error));
        if (answers == Pattern::None) {
            exec(QStringLiteral("DELETE FROM \"Answer\" WHERE \"Code\" = '%1'").arg(code));
            exec(QStringLiteral("DELETE FROM \"B2\" WHERE \"Code\" = '%1'").arg(code));
        } else if (data::Result r = clients().setAnswers(code, answersFor(answers)); !r) {
            qFatal("answers not saved: %s", qPrintable(r.error));
        }
        return c;
    }

    // Direct SQL on the main database: fixtures only (failing triggers, raw rows).
    void exec(const QString& sql) { execSql(store->database(data::DbFile::Main), sql); }
    QString value(const QString& table, const QString& field, const QString& code) {
        QSqlQuery query(store->database(data::DbFile::Main));
        query.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Code\" = ?").arg(field, table));
        query.addBindValue(code);
        if (!query.exec() || !query.next()) return QStringLiteral("<no row>");
        return query.value(0).toString();
    }
    int rows(const QString& table, const QString& code) {
        QSqlQuery query(store->database(data::DbFile::Main));
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Code\" = ?").arg(table));
        query.addBindValue(code);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    static QString transcript() { return ui::Dialogs::recordedTexts().join(QLatin1Char('\n')); }
};

// The objectName of the modal window that `open` shows, closed as soon as it shows; empty
// when none shows.
template <typename Open>
QString modalOpenedBy(Open open) {
    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            modal->close();
        }
    });
    open();
    return opened;
}

} // namespace zemtal::testing
