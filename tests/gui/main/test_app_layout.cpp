// The main window and its panels at the two screen sizes clinics use: every caption fits
// its control (nothing clipped), the window fits the screen. With ZEMTAL2_SCREENS_DIR set,
// the pictures are written there to be looked at.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "common/appfixture.h"
#include "gui/backup/backupwindow.h"
#include "gui/clients/clientlookupwindow.h"
#include "gui/clients/registrationpanel.h"
#include "gui/main/aboutbox.h"
#include "gui/main/exitwindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/settingspanel.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

class LayoutTest : public QObject {
    Q_OBJECT
private:
    // Controls whose text is cut: a one-line caption narrower or lower than it needs, or
    // a wrapped text lower than its lines.
    static QStringList clipped(QWidget* top) {
        QStringList out;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            // findChildren searches the whole tree, so controls inside panels and sub-panels are
            // checked too. Each problem adds one line to the list, so an empty list means every
            // control passed.
            if (!w->isVisibleTo(top) || w->width() == 0) continue;
            // Controls that would stay hidden if top were shown are skipped, such as the children
            // of a closed sub-panel. Zero-width controls have had no layout yet and would report
            // every caption as too narrow.
            auto* label = qobject_cast<QLabel*>(w);
            auto* button = qobject_cast<QAbstractButton*>(w);
            // Only labels and buttons carry captions measured here; line edits, combo boxes and
            // containers are passed over.
            if (!label && !button) continue;
            // An empty label needs no room, so its size hint would not show clipping.
            if (label && label->text().isEmpty()) continue;
            // The object name is used when there is one; otherwise the caption itself names the
            // control, so every line of the report points at something.
            const QString what =
                w->objectName().isEmpty() ? (label ? label->text() : button->text()) : w->objectName();
            // For a wrapping label the size hint is not what it needs at its current width.
            // heightForWidth gives the height its lines take at the width it has, so only the
            // height is compared, and the one-line check below is skipped.
            if (label && label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    out << what + QStringLiteral(" (wrapped text too low)");
                continue;
            }
            const QSize need = w->sizeHint();
            // One pixel of slack on each axis: a control 99 wide with a hint of 100 passes, while
            // 98 wide is reported as "name: 98xH < 100xH".
            if (w->width() + 1 < need.width() || w->height() + 1 < need.height())
                out << QStringLiteral("%1: %2x%3 < %4x%5")
                           .arg(what)
                           .arg(w->width())
                           .arg(w->height())
                           .arg(need.width())
                           .arg(need.height());
        }
        return out;
    }

    static void save(QWidget* w, const QString& name) {
        // Pictures are written only when the variable is set and not empty; otherwise save does
        // nothing. grab() renders the widget as it is now, so callers save after opening a panel
        // and processing its events.
        const QString dir = qEnvironmentVariable("ZEMTAL2_SCREENS_DIR");
        if (!dir.isEmpty()) w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    void showAt(QWidget* w, const QSize& size) {
        // The window is resized before it is shown, so its first layout is done at the size under
        // test.
        w->resize(size);
        w->show();
        // The window system must have exposed the window before geometry is final. processEvents
        // then runs the layout requests that showing posted.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
    }

private slots:
    // Runs once before the first test function, setting up the shared test application.
    void initTestCase() { setUpTestApplication(); }

    void mainWindowPanels_data() {
        QTest::addColumn<QSize>("size");
        // The main window as it opens on a 1366x768 and a 1920x1080 screen.
        QTest::newRow("1366x768") << QSize(1284, 680);
        // Each row gives a window size, not a screen size. The test requires the window to take
        // exactly this size once shown.
        QTest::newRow("1920x1080") << QSize(1280, 800);
    }
    void mainWindowPanels() {
        QFETCH(QSize, size);
        AppFixture f;
        data::ClinicSettings s = data::loadClinicSettings(f.store());
        // A long right-to-left clinic name is stored before the window starts, so the name label
        // is measured with real text.
        s.name = QStringLiteral("کلينيک روان شناسي آرامش");
        QVERIFY(data::saveClinicSettings(f.store(), s));
        f.registerClient(f.client(QStringLiteral("1")));
        auto* w = new MainWindow(*f.ctx);
        // The minimum size hint is read after startUp, so it covers the window's contents as
        // started.
        w->startUp();
        // The window fits a 1366x768 screen with a task bar and a caption.
        QVERIFY2(w->minimumSizeHint().width() <= 1366 && w->minimumSizeHint().height() <= 690,
                 qPrintable(QStringLiteral("%1x%2")
                                .arg(w->minimumSizeHint().width())
                                .arg(w->minimumSizeHint().height())));
        showAt(w, size);
        // Fails if the window's own minimum size, or the window manager, forced a different size
        // from the row's.
        QCOMPARE(w->size(), size);
        // The data tag, "1366x768" or "1920x1080", goes into each picture name, so the two rows do
        // not overwrite each other's pictures.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());

        // clipped is called a second time only to print its findings when the check fails; every
        // panel below is checked the same way.
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("main-") + tag);

        // Each open call changes the visible panel. processEvents lets the new layout settle
        // before measuring, since clipped reads current geometry.
        w->openRegistration();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("registration-") + tag);

        w->openSettings();
        // The settings panel is opened first, then its clinic sub-panel. The item editor and skin
        // chooser below are opened while settings stays open.
        w->settingsPanel()->openClinicDetails();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("settings-clinic-") + tag);

        w->settingsPanel()->openItemEditor();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("settings-items-") + tag);

        w->settingsPanel()->openSkinChooser();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("settings-skin-") + tag);

        w->openSheets();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("sheets-") + tag);

        // The update notice is shown directly, without any update check running.
        w->showUpdateNotice();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(w).isEmpty(), qPrintable(clipped(w).join('\n')));
        save(w, QStringLiteral("update-notice-") + tag);

        // Leaving without the exit window in the way.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // w was made with new and has no parent, so the test owns it. Deleting it here frees it
        // before the fixture f is destroyed at the end of the function.
        delete w;
    }

    void lookupWindow() {
        AppFixture f;
        // Thirty clients, codes 100 to 129, cycle through three last names and three first names
        // (i % 3) and seven groups (i % 7, letters A to G), so the list has repeated names to lay
        // out.
        const QString lasts[] = {QStringLiteral("احمدي"), QStringLiteral("رضايي"), QStringLiteral("کريمي")};
        const QString firsts[] = {QStringLiteral("سارا"), QStringLiteral("علي"), QStringLiteral("مريم")};
        for (int i = 0; i < 30; ++i)
            f.registerClient(f.client(QString::number(100 + i), lasts[i % 3], firsts[i % 3],
                                      QString(QChar(u'A' + i % 7))));
        // Stack-allocated and without a parent; it is destroyed at the end of the test, before f,
        // because it was declared after it.
        ClientLookupWindow w(f.store(), QStringLiteral("نمايش کد آزمودني"));
        // The lookup window is checked at one size only, 960x640.
        showAt(&w, QSize(960, 640));
        QVERIFY2(clipped(&w).isEmpty(), qPrintable(clipped(&w).join('\n')));
        save(&w, QStringLiteral("lookup"));
    }

    void smallWindows() {
        AppFixture f;
        // The small windows are not resized; they are shown at their own default size, so their
        // layouts must fit their captions unaided.
        ExitWindow exit(*f.ctx);
        // A stack object must not delete itself on close. Clearing the attribute leaves
        // destruction to the end of the scope.
        exit.setAttribute(Qt::WA_DeleteOnClose, false);
        exit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&exit));
        QVERIFY2(clipped(&exit).isEmpty(), qPrintable(clipped(&exit).join('\n')));
        save(&exit, QStringLiteral("exit"));

        BackupWindow backup(*f.ctx);
        backup.setAttribute(Qt::WA_DeleteOnClose, false);
        backup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&backup));
        QVERIFY2(clipped(&backup).isEmpty(), qPrintable(clipped(&backup).join('\n')));
        save(&backup, QStringLiteral("backup"));
        // The guide command changes what the backup window shows, so the window is measured and
        // pictured again afterwards.
        child<QPushButton>(&backup, "CmdGuide")->click();
        QCoreApplication::processEvents();
        QVERIFY2(clipped(&backup).isEmpty(), qPrintable(clipped(&backup).join('\n')));
        save(&backup, QStringLiteral("backup-guide"));

        AboutBox about(*f.ctx);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY2(clipped(&about).isEmpty(), qPrintable(clipped(&about).join('\n')));
        save(&about, QStringLiteral("about"));
    }
};

// QTEST_MAIN builds the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LayoutTest)
#include "test_app_layout.moc"
