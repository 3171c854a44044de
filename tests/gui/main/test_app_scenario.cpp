// A clinician's first session, through the windows as the user drives them: register three
// clients, find one by last name, delete one, change the skin and the clinic details, leave
// with a backup, and put that backup back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "common/appfixture.h"
#include "data/skins.h"
#include "gui/backup/backuptexts.h"
#include "gui/backup/backupwindow.h"
#include "gui/clients/clientlistmodel.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/clients/clientstexts.h"
#include "gui/main/exitwindow.h"
#include "gui/main/mainwindow.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

namespace {

// Finds a visible top-level window that has the given object name and is of type T, or returns
// nullptr. Windows opened by a click are reached this way, since the test holds no pointer to
// them.
template <typename T>
T* shown(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            if (auto* t = qobject_cast<T*>(w)) return t;
    return nullptr;
}

// Fills and saves the registration panel inside the main window, so each field is looked up from
// main.
void registerThroughThePanel(MainWindow* main, const QString& first, const QString& last, int group) {
    child<QPushButton>(main, "CmdRegister")->click();
    auto* code = child<QLineEdit>(main, "TxtCode");
    if (code->text().isEmpty()) // nothing to propose from in an empty folder
        QTest::keyClicks(code, QStringLiteral("1"));
    child<QLineEdit>(main, "TxtFName")->setText(first);
    child<QLineEdit>(main, "TxtLName")->setText(last);
    QTest::keyClicks(child<QLineEdit>(main, "TxtAge"), QStringLiteral("34"));
    child<QComboBox>(main, "CmbSex")->setCurrentIndex(0);
    child<QComboBox>(main, "CmbMarital")->setCurrentIndex(1);
    child<QComboBox>(main, "CmbAdmition")->setCurrentIndex(0);
    child<QComboBox>(main, "CmbGroup")->setCurrentIndex(group);
    child<QComboBox>(main, "CmbBildung")->setCurrentIndex(5);
    child<QPushButton>(main, "CmdSave")->click();
}

} // namespace

class ScenarioTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void firstSession() {
        AppFixture f;
        MainWindow* main = MainWindow::open(*f.ctx);
        QVERIFY(QTest::qWaitForWindowExposed(main));

        // The first client gets the typed code "1", and the next two take the proposed codes 2 and
        // 3.
        registerThroughThePanel(main, QStringLiteral("سارا"), QStringLiteral("احمدي"), 0);
        registerThroughThePanel(main, QStringLiteral("علي"), QStringLiteral("رضايي"), 1);
        registerThroughThePanel(main, QStringLiteral("مريم"), QStringLiteral("احمدي"), 1);
        // Each registration is confirmed by a brief note, and nothing else is said.
        QCOMPARE(Dialogs::recorded().size(), size_t(3));
        for (const Recorded& r : Dialogs::recorded())
            QVERIFY2(r.what == QLatin1String("notice"), qPrintable(AppFixture::transcript()));
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 3);
        QVERIFY(data::Clients(f.store()).exists(QStringLiteral("3"))); // proposed after "1"
        // A successful save closes the panel, leaving the main window with none.
        QCOMPARE(main->currentPanel(), MainWindow::Panel::None);

        // Find by last name, then delete the second client.
        QStringList found;
        // The lookup window is modal, so the click on CmdShowCode does not return until it closes.
        // The zero-delay timer runs this lambda inside that modal loop, and clicking CmdExit at
        // its end lets the click return.
        QTimer::singleShot(0, this, [&] {
            auto* lookup = qobject_cast<ClientLookupWindow*>(QApplication::activeModalWidget());
            QVERIFY(lookup);
            // The signal is emitted directly to apply the last-name filter without opening the
            // combo's list.
            child<QComboBox>(lookup, "CmbLName")->textActivated(QStringLiteral("احمدي"));
            for (int r = 0; r < lookup->model()->rowCount(); ++r) found << lookup->model()->codeAt(r);
            child<QLineEdit>(lookup, "TxtDelCode")->setText(QStringLiteral("2"));
            // Queues "yes" for the confirmation that the delete asks for.
            Dialogs::pushAnswer(true);
            child<QPushButton>(lookup, "CmdDelete")->click();
            child<QPushButton>(lookup, "CmdExit")->click();
        });
        child<QPushButton>(main, "CmdShowCode")->click();
        // Clients 1 and 3 share the last name "احمدي", and client 2 is left out.
        QCOMPARE(found, (QStringList{"1", "3"}));
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kDeleted));
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 2);

        // Skin and clinic details.
        child<QPushButton>(main, "CmdSettings")->click();
        child<QPushButton>(main, "CmdSkin")->click();
        auto* skinField = child<QLineEdit>(main, "TxtSkin");
        skinField->selectAll();
        // selectAll makes the typed "9" replace the old value, and the skin setting follows the
        // keystrokes with no save button.
        QTest::keyClicks(skinField, QStringLiteral("9"));
        QCOMPARE(data::currentSkinField(f.ctx->folder), QStringLiteral("9"));
        child<QPushButton>(main, "CmdClinic")->click();
        child<QLineEdit>(main, "TxtName")->setText(QStringLiteral("مرکز مشاوره نمونه"));
        child<QPushButton>(main, "CmdClinicSave")->click();
        QCOMPARE(data::loadClinicSettings(f.store()).name, QStringLiteral("مرکز مشاوره نمونه"));

        // Leave with a backup.
        QTemporaryDir out;
        // The backup is written inside a temporary directory that is removed when out goes out of
        // scope.
        const QString backupFile = out.filePath(QStringLiteral("first.ZEMTAL-II"));
        child<QPushButton>(main, "CmdExit")->click();
        auto* exit = shown<ExitWindow>("exitpro");
        QVERIFY(exit);
        child<QCheckBox>(exit, "ChkBackup")->setChecked(true);
        // With ChkBackup checked, exiting opens the backup window instead of ending at once.
        child<QToolButton>(exit, "CmdExit")->click();
        auto* backup = shown<BackupWindow>("Frmbackup");
        QVERIFY(backup);
        child<QLineEdit>(backup, "TxtBackupPath")->setText(backupFile);
        child<QPushButton>(backup, "CmdBackup")->click();
        // The application counts as ended only after the backup is written.
        QCOMPARE(f.ended, 1);
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kBackupMade));

        // Next day: a client is deleted by mistake, and the backup is put back.
        QVERIFY(data::Clients(f.store()).remove(QStringLiteral("3")));
        BackupWindow restore(*f.ctx);
        child<QLineEdit>(&restore, "TxtRestorePath")->setText(backupFile);
        Dialogs::pushAnswer(true);
        child<QPushButton>(&restore, "CmdRestore")->click();
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kRestored));
        data::Clients clients(f.store());
        QVERIFY(clients.exists(QStringLiteral("1")));
        QVERIFY(clients.exists(QStringLiteral("3")));
        // Client 2 was deleted before the backup was taken, so restoring leaves it gone.
        QVERIFY(!clients.exists(QStringLiteral("2")));

        // Queues every remaining top-level window for deletion once the event loop next runs.
        for (QWidget* w : QApplication::topLevelWidgets()) w->deleteLater();
    }
};

QTEST_MAIN(ScenarioTest)
#include "test_app_scenario.moc"
