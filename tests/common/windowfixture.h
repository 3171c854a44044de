#pragma once
// A seeded data folder in a temporary directory with a store on it, clients registered
// with chosen answers, and the message facade in scripted mode.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "gui/common/dialogs.h"

namespace zemtal::testing {

inline QString u8(const char* s) {
    return QString::fromUtf8(s);
}
inline QString sv(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Answer patterns of the fixtures.
enum class Pattern { Sample, AllTrue, AllFalse, Mixed, MixedOther, None };

inline data::AnswerSheet answersFor(Pattern p) {
    data::AnswerSheet a;
    switch (p) {
    case Pattern::Sample: {
        QFile f(QStringLiteral(ZEMTAL2_TEST_DEMO_DIR "/sample-client.json"));
        if (!f.open(QIODevice::ReadOnly)) qFatal("sample-client.json not readable");
        const QJsonArray items = QJsonDocument::fromJson(f.readAll()).object().value("answers").toArray();
        for (int i = 0; i < data::kItemCount; ++i) a[i] = items.at(i).toString();
        break;
    }
    case Pattern::AllTrue:
        a.fill(QStringLiteral("1"));
        break;
    case Pattern::AllFalse:
        a.fill(QStringLiteral("2"));
        break;
    case Pattern::Mixed:
    case Pattern::MixedOther: {
        // A fixed pseudo-random sheet with some items unanswered.
        quint32 x = p == Pattern::Mixed ? 12345u : 987u;
        for (int i = 0; i < data::kItemCount; ++i) {
            x = x * 1103515245u + 12345u;
            const int r = (x >> 16) % 9;
            a[i] = r == 0 ? QString() : (r % 2 ? QStringLiteral("1") : QStringLiteral("2"));
        }
        break;
    }
    case Pattern::None:
        break;
    }
    return a;
}

struct WindowFixture {
    QTemporaryDir temp;
    QString root;
    std::unique_ptr<data::Store> store;

    WindowFixture() : root(temp.path() + QStringLiteral("/data")) {
        const data::SeedReport r =
            data::seedDataFolder(data::DataFolder(root), QStringLiteral(ZEMTAL2_TEST_DEMO_DIR));
        if (!r.ok()) qFatal("seeding failed: %s", qPrintable(r.problems.join('\n')));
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
    void exec(const QString& sql) {
        QSqlQuery query(store->database(data::DbFile::Main));
        if (!query.exec(sql)) qFatal("fixture SQL failed: %s", qPrintable(sql));
    }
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

} // namespace zemtal::testing
