// The lookup window on a main database of 100,000 clients: opening it (list and pick
// lists), narrowing by last name and by group, scrolling towards the end (per row, against
// the same rows read by one prepared query in the same run), and a deletion.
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

#include "benchstore.h"
#include "data/datafolder.h"
#include "gui/clients/clientlistmodel.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/common/appcontext.h"
#include "gui/common/appearance.h"
#include "gui/common/dialogs.h"

using namespace zemtal;

namespace {

// Returns the milliseconds since the timer was last started or restarted, then restarts it. Each
// call therefore times the step since the previous call, and a call whose result is ignored just
// moves the start point forward.
double since(QElapsedTimer& t) {
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before the QApplication is built, because the platform plugin is chosen during that
    // construction; the window is then shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    // QByteArray::toInt gives 0 for text that is not a number, so a bad argument seeds no clients
    // rather than failing.
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/data");
    data::seedDataFolder(data::DataFolder(root));
    ui::AppContext ctx(root);
    bench::populate(ctx.store, n, {.answered = false});
    ui::Dialogs::setScripted(true);

    QElapsedTimer t;
    t.start();
    ui::ClientLookupWindow w(ctx.store, QStringLiteral("lookup"));
    w.show();
    // Processing events after each step puts the layout and painting it triggered inside the timed
    // interval.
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
    QCoreApplication::processEvents();
    // Drops the time of showAll and its events, so the scroll figure starts from the first page
    // already shown.
    since(t);
    const int before = w.model()->rowCount();
    int pages = 0;
    // Each scrollToBottom lets the view ask the model for its next page while canFetchMore is
    // true. The loop stops after 40 pages, so a large database is not read to its end.
    while (w.model()->canFetchMore({}) && pages < 40) {
        table->scrollToBottom();
        QCoreApplication::processEvents();
        ++pages;
    }
    const double scrollMs = since(t);
    const int read = w.model()->rowCount() - before;
    // Converts to microseconds per row read; for example, 200 ms over 40,000 rows gives 5 us.
    const double perRow = scrollMs * 1000.0 / read;
    // The reference: the same rows and columns through one query prepared once.
    {
        QSqlQuery q(ctx.store.database(data::DbFile::Main));
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT rowid, Code, FName, LName, \"Group\" FROM IDE WHERE rowid > ? ORDER BY rowid "
            "LIMIT ?"));
        // Starts after rowid 0 and is limited to the count the scroll loop read, so both per-row
        // figures cover the same number of rows in rowid order.
        q.bindValue(0, 0);
        q.bindValue(1, read);
        q.exec();
        QString sink;
        int rows = 0;
        while (q.next()) {
            // Only the four text columns are converted; column 0, the rowid, is not read back.
            for (int c = 1; c <= 4; ++c) sink = q.value(c).toString();
            ++rows;
        }
        q.finish();
        // This interval covers preparing, executing and stepping through the query, matching what
        // the scroll figure includes.
        const double rawPerRow = since(t) * 1000.0 / rows;
        std::printf(
            "scroll to the bottom %d times (%d rows read): %8.1f ms, %.1f ms per scroll, %.2f us per row "
            "(goal <= 5); prepared query %.2f us per row: ratio %.1f\n",
            pages, read, scrollMs, scrollMs / pages, perRow, rawPerRow, perRow / rawPerRow);
    }

    // The code typed in is n / 2, for example 50000 for the default 100,000 clients.
    w.findChild<QLineEdit*>(QStringLiteral("TxtDelCode"))->setText(QString::number(n / 2));
    // A true answer is queued before deleteClient, so a confirmation asked during that call is
    // answered without input.
    ui::Dialogs::pushAnswer(true);
    w.deleteClient();
    std::printf("delete one client and re-read:            %8.1f ms\n", since(t));
    // Closes the databases while the temporary folder still exists; the folder is removed when
    // temp goes out of scope after this.
    ctx.store.closeAll();
    return 0;
}
