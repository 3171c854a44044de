#pragma once
// A seeded data folder in a temporary directory, the application's context on it, and the
// message facade in scripted mode, for the application tests.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "common/fixtures.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"

namespace zemtal::testing {

using ui::AppContext;
using ui::Dialogs;
using ui::Recorded;

struct AppFixture : SeededDataFolder {
    std::unique_ptr<AppContext> ctx;
    int ended = 0; // how often the program would have ended

    AppFixture() {
        ctx = std::make_unique<AppContext>(root);
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        ui::setEndProgramAction([this] { ++ended; });
    }
    ~AppFixture() {
        ui::setEndProgramAction({});
        ctx->store.closeAll();
    }

    data::Store& store() { return ctx->store; }

    // Direct SQL on the store's connection: fixtures only (damaged tables, raw rows).
    void exec(data::DbFile file, const QString& sql) { execSql(store().database(file), sql); }
    int rowCount(const QString& table) { return countRows(store().database(data::DbFile::Main), table); }

    data::Client client(const QString& code, const QString& last = QStringLiteral("Ahmadi"),
                        const QString& first = QStringLiteral("Sara"),
                        const QString& group = QStringLiteral("B")) {
        return sampleClient(code, group, last, first);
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
// Each test program keeps its settings (the last export folder...) in a folder of its own:
// test programs run side by side would otherwise share one settings file and read each
// other's values.
inline void setUpTestApplication() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ui::setUpApplication(*app);
    static QTemporaryDir settings;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
}

} // namespace zemtal::testing
