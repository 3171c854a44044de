// The main window: its commands and hints, the settings (skin chooser, clinic details, item
// texts, logo, show-logo flag), the code label followed through, start-up and leaving.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

#include "common/appfixture.h"
#include "data/recordset.h"
#include "data/skins.h"
#include "gui/backup/backupwindow.h"
#include "gui/clients/registrationpanel.h"
#include "gui/common/commontexts.h"
#include "gui/common/windowopeners.h"
#include "gui/main/aboutbox.h"
#include "gui/main/exitwindow.h"
#include "gui/main/maintexts.h"
#include "gui/main/mainwindow.h"
#include "gui/main/settingspanel.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

namespace {

// A started main window that the test deletes itself (no exit window on the way out).
struct Main {
    // Owned by this Main and deleted in its destructor.
    MainWindow* w;
    explicit Main(AppContext& ctx) : w(new MainWindow(ctx)) {
        // Cleared before startUp, so closing never deletes the window out from under its owner;
        // only the destructor does.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->startUp();
    }
    ~Main() { delete w; }
    // Lets a test write m->call() on the window; m.w is used where a plain pointer is needed.
    MainWindow* operator->() const { return w; }
};

template <typename T>
T* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            if (auto* t = qobject_cast<T*>(w)) return t;
    return nullptr;
}

void closeTopLevels() {
    // Every top-level widget is hidden and marked for later deletion. The pending DeferredDelete
    // events are then sent at once, so the widgets are gone before the next test starts.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        w->hide();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString matnOf(data::Store& store, int item) {
    // Reads the MATN field of the QUS row whose ID is the item number, straight from the store.
    // Tests compare the editor against this saved text.
    data::RecordSet qus(store, data::DbFile::Main, QStringLiteral("QUS"));
    qus.filter(QStringLiteral("ID"), QString::number(item));
    return qus.get(QStringLiteral("MATN"));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void cleanup() {
        // windowOpeners is shared by all tests. Resetting it keeps an opener set by one test from
        // changing which commands are available in the next.
        windowOpeners() = WindowOpeners{};
        closeTopLevels();
    }

    void commands_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("available");
        // Without an opener a command is not available yet; without an address (the
        // fixture's zemtal2.ini has none) a link is not set up for this copy.
        QTest::newRow("register") << "CmdRegister" << u8(text::kCmdRegister) << true;
        // A row with available false expects a tooltip explaining why; the link commands use a
        // different text from those waiting for an opener.
        QTest::newRow("run test") << "CmdRunTest" << u8(text::kCmdRunTest) << false;
        QTest::newRow("score") << "CmdScore" << u8(text::kCmdScore) << false;
        QTest::newRow("show code") << "CmdShowCode" << u8(text::kCmdShowCode) << true;
        QTest::newRow("answer file") << "CmdAnswerFile" << u8(text::kCmdAnswerFile) << false;
        QTest::newRow("sheets") << "CmdSheets" << u8(text::kCmdSheets) << true;
        QTest::newRow("sheet 1") << "CmdSheet1" << u8(text::kCmdSheet1) << false;
        QTest::newRow("sheet 2") << "CmdSheet2" << u8(text::kCmdSheet2) << false;
        QTest::newRow("settings") << "CmdSettings" << u8(text::kCmdSettings) << true;
        QTest::newRow("about") << "CmdAbout" << u8(text::kCmdAbout) << true;
        QTest::newRow("update") << "CmdUpdate" << u8(text::kCmdUpdate) << false;
        QTest::newRow("exit") << "CmdExit" << u8(text::kCmdExit) << true;
        QTest::newRow("channel") << "CmdChannel" << u8(text::kCmdChannel) << false;
        QTest::newRow("software list") << "CmdSoftList" << u8(text::kCmdSoftList) << false;
        QTest::newRow("help") << "CmdHelp" << u8(text::kCmdHelp) << false;
        // The settings panel's commands, blanks included.
        QTest::newRow("skin") << "CmdSkin" << u8(text::kCmdSkin) << true;
        QTest::newRow("clinic") << "CmdClinic" << u8(text::kCmdClinic) << true;
        QTest::newRow("items") << "CmdItems" << u8(text::kCmdItems) << true;
        QTest::newRow("logo") << "CmdLogo" << u8(text::kCmdLogo) << true;
        // The settings exit uses the same caption as the main exit command.
        QTest::newRow("settings exit") << "CmdSettingsExit" << u8(text::kCmdExit) << true;
        QTest::newRow("skin next") << "CmdSkinNext" << u8(text::kNext) << true;
        QTest::newRow("skin previous") << "CmdSkinPrev" << u8(text::kPrev) << true;
        QTest::newRow("clinic save") << "CmdClinicSave" << u8(text::kSaveSettings) << true;
        QTest::newRow("clinic cancel") << "CmdClinicCancel" << u8(text::kCancel) << true;
        QTest::newRow("item next") << "CmdItemNext" << u8(text::kItemNext) << true;
        QTest::newRow("item previous") << "CmdItemPrev" << u8(text::kItemPrev) << true;
        QTest::newRow("item save") << "CmdItemSave" << u8(text::kSaveSettings) << true;
        QTest::newRow("item close") << "CmdItemClose" << u8(text::kClose) << true;
    }
    void commands() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, available);
        AppFixture f;
        Main m(*f.ctx);
        // findChild searches the whole window, panels included, so the settings panel's buttons
        // are found even while that panel is closed.
        auto* b = m->findChild<QPushButton*>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->isEnabled(), available);
        // The three link commands are picked out by name; their unavailable text differs from that
        // of a command with no opener.
        const bool link = name == "CmdChannel" || name == "CmdSoftList" || name == "CmdHelp";
        QCOMPARE(b->toolTip(),
                 available ? QString() : u8(link ? text::kLinkUnavailable : text::kNotAvailableYet));
        // Every row also checks that the window lays out right to left.
        QCOMPARE(m->layoutDirection(), Qt::RightToLeft);
    }

    void laterWindowIsEnabledByItsOpener() {
        AppFixture f;
        int opened = 0;
        // Setting the sheet2 opener before the window is made enables its command; the lambda
        // counts each time it is called.
        windowOpeners().sheet2 = [&opened](AppContext&, QWidget*) { ++opened; };
        Main m(*f.ctx);
        auto* b = child<QPushButton>(m.w, "CmdSheet2");
        QVERIFY(b->isEnabled());
        QVERIFY(b->toolTip().isEmpty());
        b->click();
        QCOMPARE(opened, 1);
    }

    void scoringHidesTheMainWindowUntilItCloses() {
        AppFixture f;
        f.registerClient(f.client(QStringLiteral("1")));
        QPointer<QWidget> scoring;
        // The opener returns the window it showed. The QPointer goes null when that window deletes
        // itself on close.
        windowOpeners().scoring = [&scoring](AppContext&, QWidget*) {
            scoring = new QWidget;
            scoring->setAttribute(Qt::WA_DeleteOnClose);
            scoring->show();
            return scoring.data();
        };
        Main m(*f.ctx);
        m->show();
        child<QPushButton>(m.w, "CmdScore")->click();
        QVERIFY(scoring);
        // The main window hides while the scoring window is open. It shows again only after the
        // closed scoring window has been deleted, which QTRY_VERIFY waits for.
        QVERIFY(!m->isVisible());
        scoring->close();
        QTRY_VERIFY(!scoring);
        QVERIFY(m->isVisible());
    }

    // The hint line invites a click only on a command that can be clicked; a command
    // that is not available shows no hint (its tooltip says why).
    void hoverHints_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("openers");
        QTest::addColumn<QString>("hint");
        QTest::newRow("register") << "CmdRegister" << false << u8(text::kHintRegister);
        QTest::newRow("run test") << "CmdRunTest" << true << u8(text::kHintRunTest);
        QTest::newRow("run test, not available") << "CmdRunTest" << false << QString();
        QTest::newRow("score") << "CmdScore" << true << u8(text::kHintScore);
        QTest::newRow("score, not available") << "CmdScore" << false << QString();
        QTest::newRow("show code") << "CmdShowCode" << false << u8(text::kHintShowCode);
        QTest::newRow("settings") << "CmdSettings" << false << u8(text::kHintSettings);
        // The about command can be clicked yet has no hint.
        QTest::newRow("about: none") << "CmdAbout" << true << QString();
    }
    void hoverHints() {
        QFETCH(QString, name);
        QFETCH(bool, openers);
        QFETCH(QString, hint);
        AppFixture f;
        if (openers) {
            // Empty openers are enough to make these commands available. The scoring opener
            // returns nullptr because it is never clicked here.
            windowOpeners().runTest = [](AppContext&, QWidget*) {};
            windowOpeners().scoring = [](AppContext&, QWidget*) -> QWidget* { return nullptr; };
        }
        Main m(*f.ctx);
        m->show();
        auto* hintLine = child<QLabel>(m.w, "LblHint");
        auto* b = m->findChild<QPushButton*>(name);
        // Enter and Leave events are sent directly, as the mouse would cause, so the cursor never
        // has to move.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(b, &enter);
        QCOMPARE(hintLine->text(), hint);
        QCOMPARE(hintLine->isVisible(), !hint.isEmpty());
        if (!b->isEnabled()) QVERIFY(!b->toolTip().isEmpty()); // it says why instead
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(b, &leave);
        QEvent background(QEvent::Enter);
        // Entering the command area's background clears the hint and hides the hint line.
        QCoreApplication::sendEvent(child<QWidget>(m.w, "Commands"), &background);
        QVERIFY(hintLine->text().isEmpty());
        QVERIFY(!hintLine->isVisible());
    }

    void codeLabelFollowsTheClinicDetails() {
        AppFixture f;
        Main m(*f.ctx);
        m->openSettings();
        m->settingsPanel()->openClinicDetails();
        // TxtT1 and TxtT3 become the contact lines, and TxtT7 becomes the code label.
        child<QLineEdit>(m.w, "TxtName")->setText(QStringLiteral("کلينيک آرامش"));
        child<QLineEdit>(m.w, "TxtT1")->setText(QStringLiteral("info@example.org"));
        child<QLineEdit>(m.w, "TxtT3")->setText(QStringLiteral("@aramesh"));
        child<QLineEdit>(m.w, "TxtT7")->setText(QStringLiteral("شماره پرونده"));
        Dialogs::clearRecorded();
        child<QPushButton>(m.w, "CmdClinicSave")->click();
        // Saving shows exactly one dialog, the saved message, with a 1000 ms delay.
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        QCOMPARE(Dialogs::recorded()[0].text, u8(text::kSettingsSaved));
        QCOMPARE(Dialogs::recorded()[0].delayMs, 1000);
        // The label adds a colon after the code label text, and the show-code command puts a
        // prefix before it.
        QCOMPARE(child<QLabel>(m.w, "LblCode")->text(), QStringLiteral("شماره پرونده:"));
        QCOMPARE(child<QPushButton>(m.w, "CmdShowCode")->text(),
                 u8(text::kShowPrefix) + QStringLiteral("شماره پرونده"));
        QCOMPARE(child<QLabel>(m.w, "LblClinicName")->text(), QStringLiteral("کلينيک آرامش"));
        // Contact lines are joined with CR LF, and the last line ends with one too.
        QCOMPARE(m->contactLines(), QStringLiteral("info@example.org\r\n@aramesh\r\n"));
        QCOMPARE(data::loadClinicSettings(f.store()).codeLabel, QStringLiteral("شماره پرونده"));
        // A new main window reads the same.
        Main again(*f.ctx);
        QCOMPARE(child<QLabel>(again.w, "LblCode")->text(), QStringLiteral("شماره پرونده:"));
    }

    void cancelledClinicDetailsAreDropped() {
        AppFixture f;
        const data::ClinicSettings before = data::loadClinicSettings(f.store());
        Main m(*f.ctx);
        m->settingsPanel()->openClinicDetails();
        child<QLineEdit>(m.w, "TxtName")->setText(QStringLiteral("changed"));
        child<QPushButton>(m.w, "CmdClinicCancel")->click();
        // Cancel leaves the stored settings equal to those read before, compared as a whole.
        // Reopening then shows the stored name, not the dropped edit.
        QCOMPARE(data::loadClinicSettings(f.store()), before);
        m->settingsPanel()->openClinicDetails();
        QCOMPARE(child<QLineEdit>(m.w, "TxtName")->text(), before.name);
        QVERIFY(Dialogs::recorded().empty());
    }

    void skinChooser_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        // Typed numbers are kept within the skin range: 0 becomes 1, 49 becomes 48, and 17 stays.
        // An emptied field stays empty while skin 1 is stored and applied.
        QTest::newRow("0") << "0"
                           << "1" << 1;
        QTest::newRow("49") << "49"
                            << "48" << 48;
        QTest::newRow("17") << "17"
                            << "17" << 17;
        QTest::newRow("emptied") << ""
                                 << "" << 1;
    }
    void skinChooser() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        AppFixture f;
        Main m(*f.ctx);
        m->settingsPanel()->openSkinChooser();
        auto* field = child<QLineEdit>(m.w, "TxtSkin");
        // Setting 5 first means every row's text is a change, so the second setText always
        // triggers the field's handling.
        field->setText(QStringLiteral("5"));
        field->setText(typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(data::currentSkinField(f.ctx->folder), QString::number(stored));
        QFile skinFile(data::skinFile(f.ctx->folder, stored));
        QVERIFY(skinFile.open(QIODevice::ReadOnly));
        // The window's style sheet begins with the chosen skin file's text, so the skin is
        // applied, not only stored.
        QVERIFY(m->styleSheet().startsWith(QString::fromUtf8(skinFile.readAll())));
    }

    void skinChooserSteps() {
        AppFixture f;
        Main m(*f.ctx);
        m->settingsPanel()->openSkinChooser();
        auto* field = child<QLineEdit>(m.w, "TxtSkin");
        QCOMPARE(field->text(), QStringLiteral("1")); // skin.txt of a new folder
        child<QPushButton>(m.w, "CmdSkinPrev")->click();
        // Previous at skin 1 stays at 1; it does not wrap round to the last skin.
        QCOMPARE(field->text(), QStringLiteral("1"));
        child<QPushButton>(m.w, "CmdSkinNext")->click();
        child<QPushButton>(m.w, "CmdSkinNext")->click();
        QCOMPARE(field->text(), QStringLiteral("3"));
        // Each step is stored at once; two Next clicks from 1 store 3.
        QCOMPARE(data::currentSkinField(f.ctx->folder), QStringLiteral("3"));
    }

    void itemEditor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("item");
        // Item numbers are kept within 1 to 175: 0 and empty give 1, and 200 gives 175.
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("175") << "175" << 175;
        QTest::newRow("200") << "200" << 175;
    }
    void itemEditor() {
        QFETCH(QString, typed);
        QFETCH(int, item);
        AppFixture f;
        Main m(*f.ctx);
        m->settingsPanel()->openItemEditor();
        auto* number = child<QLineEdit>(m.w, "TxtItem");
        auto* matn = child<QPlainTextEdit>(m.w, "TxtMatn");
        // Setting 50 first makes every row's text a change, as in the skin chooser.
        number->setText(QStringLiteral("50"));
        number->setText(typed);
        QCOMPARE(m->settingsPanel()->itemNumber(), item);
        // The editor shows the stored text of the item reached, and that text is never empty.
        QCOMPARE(matn->toPlainText(), matnOf(f.store(), item));
        QVERIFY(!matn->toPlainText().isEmpty());
    }

    void itemTextIsSaved() {
        AppFixture f;
        Main m(*f.ctx);
        m->settingsPanel()->openItemEditor();
        child<QPushButton>(m.w, "CmdItemNext")->click();
        QCOMPARE(m->settingsPanel()->itemNumber(), 2);
        auto* matn = child<QPlainTextEdit>(m.w, "TxtMatn");
        matn->setPlainText(QStringLiteral("متن تازه سؤال دوم"));
        // The document is marked modified by hand after setPlainText, as typing would leave it.
        matn->document()->setModified(true);
        child<QPushButton>(m.w, "CmdItemSave")->click();
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kItemSaved));
        QCOMPARE(matnOf(f.store(), 2), QStringLiteral("متن تازه سؤال دوم"));
        // Moving on keeps an edit.
        matn->setPlainText(QStringLiteral("سؤال دوم، بار دوم"));
        matn->document()->setModified(true);
        // Next saves the pending edit of item 2 before moving to item 3, whose stored text then
        // shows.
        child<QPushButton>(m.w, "CmdItemNext")->click();
        QCOMPARE(matnOf(f.store(), 2), QStringLiteral("سؤال دوم، بار دوم"));
        QCOMPARE(matn->toPlainText(), matnOf(f.store(), 3));
        // Back to item 2 for the edit that closing must drop.
        child<QPushButton>(m.w, "CmdItemPrev")->click();
        // Closing drops an unsaved edit and starts again at item 1.
        matn->setPlainText(QStringLiteral("not kept"));
        matn->document()->setModified(true);
        // Close drops the unsaved edit: item 2 keeps the text saved by Next, and the number field
        // returns to 1.
        child<QPushButton>(m.w, "CmdItemClose")->click();
        QCOMPARE(matnOf(f.store(), 2), QStringLiteral("سؤال دوم، بار دوم"));
        QCOMPARE(child<QLineEdit>(m.w, "TxtItem")->text(), QStringLiteral("1"));
    }

    void showLogoFlag() {
        AppFixture f;
        Main m(*f.ctx);
        auto* box = child<QCheckBox>(m.w, "ChkShowLogo");
        // The flag starts from whatever the fixture stored. Each click flips it in the store, and
        // the caption follows the new value.
        const bool was = data::showLogo(f.store());
        box->click();
        QCOMPARE(data::showLogo(f.store()), !was);
        QCOMPARE(box->text(), u8(!was ? text::kShowLogoOn : text::kShowLogoOff));
        box->click();
        QCOMPARE(data::showLogo(f.store()), was);
        QCOMPARE(box->text(), u8(was ? text::kShowLogoOn : text::kShowLogoOff));
    }

    // The show-logo check box decides whether the stored logo shows in the main window.
    void showLogoFlagDecidesTheLogo_data() {
        QTest::addColumn<bool>("shownAtStart");
        QTest::newRow("shown, then hidden") << true;
        QTest::newRow("hidden, then shown") << false;
    }
    void showLogoFlagDecidesTheLogo() {
        QFETCH(bool, shownAtStart);
        AppFixture f;
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The logo is written as JPG at the path the application reads, before the window starts,
        // so startUp finds it.
        QVERIFY(picture.save(f.ctx->folder.path(QString::fromLatin1(data::kLogoFile)), "JPG"));
        QVERIFY(data::setShowLogo(f.store(), shownAtStart));
        Main m(*f.ctx);
        auto* logo = child<QLabel>(m.w, "PicLogo");
        // A null pixmap means no logo is shown.
        QCOMPARE(logo->pixmap().isNull(), !shownAtStart);
        m->openSettings();
        child<QCheckBox>(m.w, "ChkShowLogo")->click();
        QCOMPARE(logo->pixmap().isNull(), shownAtStart);
        // A second window reads the stored flag, so it matches the state after the click.
        Main again(*f.ctx); // the next start follows the stored flag
        QCOMPARE(child<QLabel>(again.w, "PicLogo")->pixmap().isNull(), shownAtStart);
    }

    // The item text reads right to left from the right edge, whether it starts with a
    // Persian letter, a bracket or a digit.
    void itemTextStartsAtTheRight_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Persian") << u8("من اغلب احساس خستگي مي کنم");
        QTest::newRow("bracket first") << u8("[نمونه] عبارت آزمايشي");
        QTest::newRow("digit first") << u8("2 بار در هفته ورزش مي کنم");
    }
    void itemTextStartsAtTheRight() {
        QFETCH(QString, text);
        AppFixture f;
        Main m(*f.ctx);
        m->resize(1200, 760);
        m->show();
        m->openSettings();
        m->settingsPanel()->openItemEditor();
        auto* editor = child<QPlainTextEdit>(m.w, "TxtMatn");
        editor->setPlainText(text);
        // Two cursors, one at the start of the text and one at the end of its first line; in a
        // right-to-left line the end lies left of the start.
        QTextCursor start(editor->document());
        start.movePosition(QTextCursor::Start);
        QTextCursor end(editor->document());
        end.movePosition(QTextCursor::EndOfLine);
        // The start must lie in the rightmost quarter: with an 800-pixel viewport its x must
        // exceed 600, whatever the first character's own direction.
        const int width = editor->viewport()->width();
        // The first letter stands at the right edge and the line runs leftwards.
        QVERIFY2(editor->cursorRect(start).x() > width * 3 / 4,
                 qPrintable(QStringLiteral("%1 of %2").arg(editor->cursorRect(start).x()).arg(width)));
        QVERIFY(editor->cursorRect(end).x() < editor->cursorRect(start).x());
    }

    // The skin chooser has no "خروج" of its own: the settings panel's one closes both.
    void oneExitInTheSettingsWithTheSkinChooser() {
        AppFixture f;
        Main m(*f.ctx);
        m->show();
        m->openSettings();
        m->settingsPanel()->openSkinChooser();
        QList<QPushButton*> exits;
        // Only visible buttons with the exit caption count, so hidden ones in closed sub-panels do
        // not.
        for (QPushButton* b : m->settingsPanel()->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == u8(text::kCmdExit)) exits << b;
        QCOMPARE(exits.size(), 1);
        // One click closes both the sub-panel and the settings panel.
        exits.front()->click();
        QCOMPARE(m->currentPanel(), MainWindow::Panel::None);
        QCOMPARE(m->settingsPanel()->currentSub(), SettingsPanel::Sub::None);
    }

    void logoIsStoredAndShown() {
        AppFixture f;
        Main m(*f.ctx);
        QVERIFY(child<QLabel>(m.w, "PicLogo")->pixmap().isNull()); // no logo yet
        // The temporary folder and the files picked from it are removed when the test ends.
        QTemporaryDir dir;
        QImage picture(64, 40, QImage::Format_ARGB32);
        // A solid blue picture lets one pixel check the stored copy, allowing for a change of
        // format: blue above 200 and red below 50.
        picture.fill(QColor(0, 0, 255, 255));
        const QString png = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(picture.save(png));
        // The queued answer is the file name the open-file dialog returns.
        Dialogs::pushAnswer(png);
        child<QPushButton>(m.w, "CmdLogo")->click();
        const QString stored = f.ctx->folder.path(QString::fromLatin1(data::kLogoFile));
        const QImage back(stored);
        QVERIFY(!back.isNull());
        // The logo is stored at the picked size, 64x40.
        QCOMPARE(back.size(), QSize(64, 40));
        const QColor c = back.pixelColor(32, 20);
        QVERIFY(c.blue() > 200 && c.red() < 50);
        QCOMPARE(Dialogs::recorded().back().text, u8(text::kLogoSaved));
        QCOMPARE(Dialogs::recorded().back().title, u8(text::kLogoSavedTitle));
        QCOMPARE(Dialogs::recorded().back().kind, MessageKind::Information);
        QVERIFY(!child<QLabel>(m.w, "PicLogo")->pixmap().isNull());
        QVERIFY(data::showLogo(f.store())); // picking a logo ticks the show-logo box
        QVERIFY(child<QCheckBox>(m.w, "ChkShowLogo")->isChecked());

        // A file that is no picture changes nothing.
        const QString notes = dir.filePath(QStringLiteral("notes.png"));
        // Opening for writing creates an empty file with a .png name. It is not a picture, so the
        // stored logo keeps its 64x40 size.
        QFile(notes).open(QIODevice::WriteOnly);
        Dialogs::pushAnswer(notes);
        child<QPushButton>(m.w, "CmdLogo")->click();
        QCOMPARE(QImage(stored).size(), QSize(64, 40));
    }

    // A link command is offered exactly when its address is set; one without an address
    // says so in Persian and names no file.
    void linksFollowTheirAddresses_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("enabled");
        // Each key enables only its own commands: channel enables one, host enables two, and site3
        // enables CmdMaker.
        QTest::newRow("nothing set") << QString() << QStringList();
        QTest::newRow("channel") << "[links]\nchannel=t.me/example\n" << QStringList{"CmdChannel"};
        QTest::newRow("host") << "[links]\nhost=http://www.example.org\n"
                              << QStringList{"CmdSoftList", "CmdHelp"};
        QTest::newRow("third site only") << "[links]\nsite3=www.example.org\n" << QStringList{"CmdMaker"};
    }
    void linksFollowTheirAddresses() {
        QFETCH(QString, ini);
        QFETCH(QStringList, enabled);
        AppFixture f;
        // The links file is written and LinkConfig::load re-run before the window is made, since
        // the commands are set up from ctx->links.
        QFile file(f.ctx->folder.path(QString::fromLatin1(kLinksFile)));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini.toUtf8());
        file.close();
        f.ctx->links = LinkConfig::load(f.ctx->folder);
        Main m(*f.ctx);
        for (const char* name : {"CmdChannel", "CmdSoftList", "CmdHelp", "CmdMaker"}) {
            auto* b = child<QAbstractButton>(m.w, name);
            const bool on = enabled.contains(QLatin1String(name));
            QCOMPARE(b->isEnabled(), on);
            QCOMPARE(b->toolTip(), on ? QString() : u8(text::kLinkUnavailable));
            // No tooltip names the ini file.
            QVERIFY(!b->toolTip().contains(QLatin1String(".ini")));
        }
    }

    void startUpTimerRunsTheUpdateCheckOnce() {
        AppFixture f;
        int checks = 0;
        // The update-check opener counts its calls and shows the notice, as a found update would.
        windowOpeners().automaticUpdateCheck = [&checks](AppContext&, QWidget* main) {
            ++checks;
            qobject_cast<MainWindow*>(main)->showUpdateNotice();
        };
        Main m(*f.ctx);
        m->show();
        // The check does not run at once: the notice is hidden right after show and appears within
        // five seconds.
        QVERIFY(!child<QWidget>(m.w, "PanelUpdate")->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(checks, 1, 5000);
        QVERIFY(child<QWidget>(m.w, "PanelUpdate")->isVisible());
        // A further 1.5 seconds of waiting shows the check runs once: the count stays at one.
        QTest::qWait(1500);
        QCOMPARE(checks, 1);
        child<QPushButton>(m.w, "CmdCloseUpdate")->click();
        QVERIFY(!child<QWidget>(m.w, "PanelUpdate")->isVisible());
    }

    void registrationPanelOpensAndCloses() {
        AppFixture f;
        f.registerClient(f.client(QStringLiteral("40")));
        Main m(*f.ctx);
        m->openRegistration();
        QCOMPARE(m->currentPanel(), MainWindow::Panel::Registration);
        // While the panel is open its own command is disabled. The offered code is one above the
        // highest, so 40 gives 41.
        QVERIFY(!child<QPushButton>(m.w, "CmdRegister")->isEnabled());
        QCOMPARE(child<QLineEdit>(m.w, "TxtCode")->text(), QStringLiteral("41"));
        // Another command closes the panel and drops the pending client.
        m->openSettings();
        QVERIFY(!m->registrationPanel()->isPending());
        QVERIFY(child<QPushButton>(m.w, "CmdRegister")->isEnabled());
        // The pending client never reached IDE; only the client registered beforehand is there.
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 1);
    }

    void aboutBox() {
        AppFixture f;
        AboutBox about(*f.ctx);
        // The version label ends in "2.0", and the caption label holds the fixed caption text.
        QVERIFY(child<QLabel>(&about, "LblVersion")->text().endsWith(QStringLiteral("2.0")));
        QCOMPARE(child<QLabel>(&about, "LblCaption")->text(), QStringLiteral("ZEMTAL-II"));
        // Nothing is known of the maker: no line about it, and no word of files.
        QVERIFY(child<QLabel>(&about, "LblContact")->isHidden());
        for (QLabel* l : about.findChildren<QLabel*>())
            QVERIFY2(!l->text().contains(".ini"), qPrintable(l->text()));
        // The caption colour changes over time: within two seconds it differs from the first
        // reading.
        const QColor first = about.captionColor();
        QTRY_VERIFY_WITH_TIMEOUT(about.captionColor() != first, 2000);
    }

    void leavingThroughTheExitWindow_data() {
        QTest::addColumn<QString>("choice");
        QTest::newRow("return") << "return";
        QTest::newRow("exit") << "exit";
        QTest::newRow("exit with backup") << "backup";
        QTest::newRow("close the exit window") << "close";
    }
    void leavingThroughTheExitWindow() {
        QFETCH(QString, choice);
        AppFixture f;
        // Unlike the Main helper, MainWindow::open makes a window that deletes itself on close.
        MainWindow* main = MainWindow::open(*f.ctx);
        main->openRegistration();
        // The centre is taken before closing, since the window is gone afterwards.
        const QPoint mainCentre = main->frameGeometry().center();
        QPointer<MainWindow> guard(main);
        // close succeeds and the window is deleted. The pending registration is dropped, so IDE
        // stays empty, and an exit window named exitpro appears.
        QVERIFY(main->close());
        QTRY_VERIFY(!guard); // the main window is gone
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 0);
        auto* exit = topLevel<ExitWindow>("exitpro");
        QVERIFY(exit);
        // Where the main window stood, not in a corner of the screen.
        QVERIFY2((exit->geometry().center() - mainCentre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(exit->x()).arg(exit->y())));
        const QString caption = exit->windowTitle();
        // The exit window's caption is one of two texts and changes to something else within 1.5
        // seconds.
        QVERIFY(caption == u8(text::kExitCaptionA) || caption == u8(text::kExitCaptionB));
        QTRY_VERIFY_WITH_TIMEOUT(exit->windowTitle() != caption, 1500);

        if (choice == QLatin1String("return")) {
            child<QToolButton>(exit, "CmdReturn")->click();
            QVERIFY(topLevel<MainWindow>("Frm1"));
            // Returning opens a main window named Frm1 again, and the application has not ended.
            QCOMPARE(f.ended, 0);
        } else if (choice == QLatin1String("exit")) {
            child<QToolButton>(exit, "CmdExit")->click();
            QCOMPARE(f.ended, 1);
        } else if (choice == QLatin1String("backup")) {
            // With backup ticked, exit first opens the backup window and hides the exit window.
            // The application ends only when the backup window closes.
            child<QCheckBox>(exit, "ChkBackup")->setChecked(true);
            child<QToolButton>(exit, "CmdExit")->click();
            auto* backup = topLevel<BackupWindow>("Frmbackup");
            QVERIFY(backup);
            // On the exit window, as far as the screen allows (a few pixels of window frame,
            // unknown before the window shows, aside).
            const QRect area = backup->screen()->availableGeometry().adjusted(-4, -4, 4, 4);
            const QRect g = backup->geometry();
            const QPoint off = g.center() - exit->geometry().center();
            QVERIFY2(area.contains(g),
                     qPrintable(
                         QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
            // The centres must agree within 4 pixels on each axis, unless the backup window was
            // pushed to within 8 pixels of a screen edge on that axis.
            QVERIFY(std::abs(off.x()) <= 4 || g.left() <= area.left() + 8 || g.right() >= area.right() - 8);
            QVERIFY(std::abs(off.y()) <= 4 || g.top() <= area.top() + 8 || g.bottom() >= area.bottom() - 8);
            QVERIFY(!exit->isVisible());
            QCOMPARE(f.ended, 0);
            backup->close();
            QCOMPARE(f.ended, 1);
        } else {
            // Closing the exit window itself ends the application, the same as its exit command.
            exit->close();
            QCOMPARE(f.ended, 1);
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_app_mainwindow.moc"
