// The lookup window on a main database of 100,000 clients: opening it (list and pick
// lists), narrowing by last name and by group, scrolling to the end, and a deletion.
//   bench_app_lookup [CLIENTS]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "data/datafolder.h"
#include "gui/clients/clientlistmodel.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"

using namespace zemtal;

namespace {

// n clients in one transaction (the fixture, not the measure).
void populate(const data::Store& store, int n) {
    QSqlDatabase db = store.database(data::DbFile::Main);
    QSqlQuery q(db);
    q.exec(QStringLiteral("BEGIN"));
    QSqlQuery ide(db), ans(db), b2(db);
    ide.prepare(QStringLiteral("INSERT INTO IDE (Code, FName, LName, \"Group\") VALUES (?, ?, ?, ?)"));
    ans.prepare(QStringLiteral("INSERT INTO Answer (Code) VALUES (?)"));
    b2.prepare(QStringLiteral("INSERT INTO B2 (Code, \"Group\") VALUES (?, ?)"));
    for (int c = 1; c <= n; ++c) {
        const QString code = QString::number(c);
        const QString group(QChar(u'A' + c % 7));
        ide.addBindValue(code);
        ide.addBindValue(QStringLiteral("First%1").arg(c % 700));
        ide.addBindValue(QStringLiteral("Last%1").arg(c % 5000));
        ide.addBindValue(group);
        ide.exec();
        ans.addBindValue(code);
        ans.exec();
        b2.addBindValue(code);
        b2.addBindValue(group);
        b2.exec();
    }
    q.exec(QStringLiteral("COMMIT"));
}

double since(QElapsedTimer& t) {
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/data");
    data::seedDataFolder(data::DataFolder(root));
    ui::AppContext ctx(root);
    populate(ctx.store, n);
    ui::Dialogs::setScripted(true);

    QElapsedTimer t;
    t.start();
    ui::ClientLookupWindow w(ctx.store, QStringLiteral("lookup"));
    w.show();
    QCoreApplication::processEvents();
    std::printf("open with %d clients (list, pick lists, shown): %8.1f ms\n", n, since(t));

    w.narrowByLastName(QStringLiteral("Last42"));
    QCoreApplication::processEvents();
    std::printf("narrow by last name (%d rows):            %8.1f ms\n", w.model()->total(), since(t));

    w.narrowByGroup(QStringLiteral("C"));
    QCoreApplication::processEvents();
    std::printf("narrow by group (%d rows):               %8.1f ms\n", w.model()->total(), since(t));

    auto* table = w.findChild<QTableView*>(QStringLiteral("GridClients"));
    w.showAll();
    int pages = 0;
    while (w.model()->canFetchMore({}) && pages < 40) {
        table->scrollToBottom();
        QCoreApplication::processEvents();
        ++pages;
    }
    std::printf("scroll to the bottom 40 times (%d rows read): %8.1f ms\n", w.model()->rowCount(), since(t));

    w.findChild<QLineEdit*>(QStringLiteral("TxtDelCode"))->setText(QString::number(n / 2));
    ui::Dialogs::pushAnswer(true);
    w.deleteClient();
    std::printf("delete one client and re-read:            %8.1f ms\n", since(t));
    ctx.store.closeAll();
    return 0;
}
