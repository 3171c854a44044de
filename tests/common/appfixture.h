#pragma once
// A seeded data folder in a temporary directory, the application's context on it, and the
// message facade in scripted mode, for the application tests.
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/texts.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"

namespace zemtal::ui::testing {

inline QString u8(const char* s) {
    return QString::fromUtf8(s);
}
inline QString sv(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

struct AppFixture {
    QTemporaryDir temp;
    QString root;
    std::unique_ptr<AppContext> ctx;
    int ended = 0; // how often the program would have ended

    AppFixture() : root(temp.path() + QStringLiteral("/data")) {
        const data::SeedReport r =
            data::seedDataFolder(data::DataFolder(root), QStringLiteral(ZEMTAL2_TEST_DEMO_DIR));
        if (!r.ok()) qFatal("seeding failed: %s", qPrintable(r.problems.join('\n')));
        ctx = std::make_unique<AppContext>(root);
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        setEndProgramAction([this] { ++ended; });
    }
    ~AppFixture() {
        setEndProgramAction({});
        ctx->store.closeAll();
    }

    data::Store& store() { return ctx->store; }

    // Direct SQL on the store's connection: fixtures only (damaged tables, raw rows).
    void exec(data::DbFile file, const QString& sql) {
        QSqlQuery q(store().database(file));
        if (!q.exec(sql)) qFatal("fixture SQL failed: %s", qPrintable(sql));
    }
    int rowCount(const QString& table) {
        QSqlQuery q(store().database(data::DbFile::Main));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        return q.next() ? q.value(0).toInt() : -1;
    }

    data::Client client(const QString& code, const QString& last = QStringLiteral("Ahmadi"),
                        const QString& first = QStringLiteral("Sara"),
                        const QString& group = QStringLiteral("B")) {
        data::Client c;
        c.code = code;
        c.firstName = first;
        c.lastName = last;
        c.sex = sv(data::text::kSexes[1]);
        c.age = QStringLiteral("30");
        c.marital = sv(data::text::kMaritalStatuses[0]);
        c.education = sv(data::text::kEducations[3]);
        c.group = group;
        c.admition = sv(data::text::kInpatientStatuses[0]);
        c.date = QStringLiteral("1399/05/07");
        c.time = QStringLiteral("10:00:00");
        return c;
    }
    void registerClient(const data::Client& c) {
        const data::Result r = data::Clients(store()).create(c);
        if (!r) qFatal("fixture registration failed: %s", qPrintable(r.error));
    }

    // The recorded interactions, one line each, for failure output.
    static QString transcript() {
        QStringList lines;
        for (const Recorded& r : Dialogs::recorded())
            lines << r.what + QStringLiteral(" [") + r.title + QStringLiteral("] ") + r.text;
        return lines.join(QLatin1Char('\n'));
    }
};

template <typename T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no child %s", name);
    return c;
}

// The application's look (right to left, Persian font) for every test.
inline void setUpTestApplication() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    setUpApplication(*app);
}

} // namespace zemtal::ui::testing
