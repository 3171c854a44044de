// The shared window helpers: the self-closing box (real boxes, offscreen), the digits-only
// key filter, applying the current skin, the page capture and the link commands.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "common/appfixture.h"
#include "data/skins.h"
#include "gui/clients/clientstexts.h"
#include "gui/common/capture.h"
#include "gui/common/commontexts.h"
#include "gui/common/digitfilter.h"
#include "gui/common/links.h"
#include "gui/common/skin.h"
#include "gui/common/uihelpers.h"
#include "gui/main/maintexts.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

// Registers KeyVerdict with Qt's meta-type system so that keyVerdicts_data can declare it as a
// data column and keyVerdicts can read it back with QFETCH; without this, addColumn<KeyVerdict>
// does not compile.
Q_DECLARE_METATYPE(zemtal::ui::KeyVerdict)

namespace {

// Shows a self-closing box for real and returns how long it stayed open.
qint64 timedNotice(const QString& text, int ms, const QString& title = QString::fromUtf8(kMessageTitle)) {
    // The tests rely on Dialogs::notice returning only once the box has closed, so the time from
    // start to return is how long the box stayed open.
    QElapsedTimer t;
    t.start();
    Dialogs::notice(nullptr, text, ms, title);
    return t.elapsed();
}

// The message box now open, if any.
QMessageBox* openBox() {
    // activeModalWidget gives only the topmost modal widget, and qobject_cast turns anything that
    // is not a QMessageBox into null, so every caller checks the result. A non-modal box, like the
    // one in noticeLeavesOtherBoxesAlone, is never found here.
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

} // namespace

// Each private slot is a test that QTEST_MAIN runs in order, and a slot ending in _data supplies
// the rows for the slot of the same name. Dialogs' scripted or real mode is global and carries
// over from one test to the next, so each test that shows boxes sets the mode itself.
class HelpersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        setUpTestApplication();
        // A box that would never close fails the test instead of hanging it.
        auto* watchdog = new QTimer(this);
        // Any modal message box that lacks the testAllowedMs property is logged and closed with
        // Cancel. A box that carries the property is left to close by itself.
        connect(watchdog, &QTimer::timeout, this, [] {
            if (QMessageBox* box = openBox()) {
                if (box->property("testAllowedMs").isNull()) {
                    qWarning("a message box stayed open: %s", qPrintable(box->text()));
                    box->done(QMessageBox::Cancel);
                }
            }
        });
        // The timer repeats from the start of the run, not from when a box opens. A stuck box is
        // therefore closed at most 8 s after it appears. Row delays of up to 2000 ms, plus the
        // 3000 ms slack below, stay under that period.
        watchdog->start(8000);
    }

    // ---- the self-closing box ---------------------------------------------------------

    void noticeClosesAfterItsDelay_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("title");
        QTest::newRow("one second, usual title") << 1000 << QString::fromUtf8(kMessageTitle);
        // The second row passes a title other than the usual one, so the test can check that the
        // title reaches the box rather than being replaced.
        QTest::newRow("two seconds, own title") << 2000 << u8(text::kAgeTitle);
    }
    void noticeClosesAfterItsDelay() {
        QFETCH(int, ms);
        QFETCH(QString, title);
        // False makes Dialogs show real boxes, on the offscreen platform. Scripted mode only
        // records calls and uses queued answers.
        Dialogs::setScripted(false);
        QString shownTitle;
        bool hasOk = false;
        // The lambda runs 100 ms later, inside the box's modal loop, while timedNotice is still
        // blocked. Capturing locals by reference is valid because they outlive the call that
        // returns after the box closes.
        QTimer::singleShot(100, this, [&] {
            if (QMessageBox* box = openBox()) {
                shownTitle = box->windowTitle();
                // Requires the box to have exactly one button, and that button must be Ok.
                hasOk = box->button(QMessageBox::Ok) != nullptr && box->buttons().size() == 1;
            }
        });
        const qint64 open = timedNotice(QStringLiteral("x"), ms, title);
        QCOMPARE(shownTitle, title);
        QVERIFY(hasOk);
        // Coarse timers may fire up to 5% early.
        QVERIFY2(open >= ms * 95 / 100, qPrintable(QString::number(open)));
        // With ms = 1000, the box must stay open between 950 and just under 4000 ms. The wide
        // upper bound allows for slow test machines.
        QVERIFY2(open < ms + 3000, qPrintable(QString::number(open)));
    }

    void noticeLeavesOtherBoxesAlone() {
        Dialogs::setScripted(false);
        QMessageBox other(QMessageBox::NoIcon, QStringLiteral("other"), QStringLiteral("stays"));
        // Non-modal, so openBox and the watchdog never see this box. Only the notice's own closing
        // could touch it.
        other.setModal(false);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        timedNotice(QStringLiteral("closes"), 300);
        QVERIFY(other.isVisible());
        // A QMessageBox's result starts at 0. It is still 0 here only if nothing called done() on
        // the other box while the notice closed.
        QCOMPARE(other.result(), 0);
    }

    void earlyClosedBoxTimerDoesNotCloseTheNextBox() {
        Dialogs::setScripted(false);
        // The user closes the first box at once; its 1000 ms timer would fire while the
        // second box (1600 ms) is open.
        QTimer::singleShot(50, this, [] {
            // Clicking Ok 50 ms in closes the first box long before its own 1000 ms timer fires.
            if (QMessageBox* box = openBox()) box->button(QMessageBox::Ok)->click();
        });
        const qint64 first = timedNotice(QStringLiteral("first"), 1000);
        // A value under 950 shows that the click ended the box, not its timer.
        QVERIFY2(first < 950, qPrintable(QString::number(first)));
        const qint64 second = timedNotice(QStringLiteral("second"), 1600);
        // 1520 is 95% of 1600. If the first box's leftover timer closed the second box instead,
        // this call would return after about 950 ms (1000 − 50) and fail here.
        QVERIFY2(second >= 1520, qPrintable(QString::number(second)));
    }

    void twoBoxesInARowEachKeepTheirDelay() {
        Dialogs::setScripted(false);
        const qint64 a = timedNotice(QStringLiteral("a"), 300);
        const qint64 b = timedNotice(QStringLiteral("b"), 1200);
        // 285 is 95% of 300. The cap of 1100 catches the first box waiting for the second box's
        // 1200 ms delay.
        QVERIFY2(a >= 285 && a < 1100, qPrintable(QString::number(a)));
        // 1140 is 95% of 1200. It catches the second box closing after only the first box's 300
        // ms.
        QVERIFY2(b >= 1140, qPrintable(QString::number(b)));
    }

    // Enter answers a question with its default, Escape always with No.
    void questionDefaults_data() {
        QTest::addColumn<int>("byDefault");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("default Yes, Enter") << int(DefaultAnswer::Yes) << int(Qt::Key_Return) << true;
        QTest::newRow("default No, Enter") << int(DefaultAnswer::No) << int(Qt::Key_Return) << false;
        // Only one Escape row exists, and its default is Yes. That row shows that Escape overrides
        // the default.
        QTest::newRow("default Yes, Escape") << int(DefaultAnswer::Yes) << int(Qt::Key_Escape) << false;
    }
    void questionDefaults() {
        QFETCH(int, byDefault);
        QFETCH(int, key);
        QFETCH(bool, answer);
        Dialogs::setScripted(false);
        bool seen = false;
        QTimer::singleShot(100, this, [&] {
            if (QMessageBox* box = openBox()) {
                seen = true;
                QTest::keyClick(box, Qt::Key(key));
            }
        });
        // question blocks until the key click answers it. The seen flag proves a real box was
        // open, not one answered from a script queue.
        const bool yes = Dialogs::question(nullptr, QStringLiteral("t"), QStringLiteral("delete?"),
                                           MessageKind::Plain, DefaultAnswer(byDefault));
        QVERIFY(seen);
        QCOMPARE(yes, answer);
    }

    // Qt's own dialogs speak Persian: the buttons of a question, and the file chooser's
    // captions and commands.
    void qtDialogsSpeakPersian() {
        // A string passes only if it contains no Latin letter and at least one Arabic-script
        // character; digits and punctuation never fail it. Example: "Yes" fails at 'Y'. An empty
        // string returns false, which is why the chooser loop skips buttons with empty text.
        const auto persianOnly = [](const QString& s) {
            bool arabicScript = false;
            for (QChar c : s) {
                if (c.isLetter() && c.script() == QChar::Script_Latin) return false;
                arabicScript = arabicScript || c.script() == QChar::Script_Arabic;
            }
            return arabicScript;
        };
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
            QVERIFY2(persianOnly(box.button(b)->text()), qPrintable(box.button(b)->text()));
        QFileDialog chooser(nullptr, QStringLiteral("t"), QDir::tempPath());
        prepareFileChooser(chooser);
        for (QPushButton* b : chooser.findChildren<QPushButton*>())
            if (!b->text().isEmpty()) QVERIFY2(persianOnly(b->text()), qPrintable(b->text()));
        // These are object names that QFileDialog gives its own labels. findChild looks each one
        // up after prepareFileChooser has run.
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            QVERIFY2(persianOnly(chooser.findChild<QLabel*>(QLatin1String(name))->text()), name);
    }

    // Inside the right-to-left chooser, paths and file names read left to right, and the
    // tool buttons show their icons whatever the skin of the window it belongs to.
    void fileChooserPathsAndIcons() {
        QTemporaryDir dir;
        QWidget owner;
        // The owner gets one of the data skins, so the icon check below runs under an owner's
        // style sheet rather than a plain window.
        owner.setStyleSheet(data::skinStyleSheet(33));
        // With AcceptSave and a full file path, the chooser opens in the temporary folder and puts
        // the file name into its name field. The next checks rely on this.
        const QString proposed = dir.filePath(QStringLiteral("ZEMTAL-II backup 1403-01-15.zip"));
        QFileDialog chooser(&owner, QStringLiteral("t"), proposed);
        chooser.setAcceptMode(QFileDialog::AcceptSave);
        prepareFileChooser(chooser);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // The chooser as a whole is right to left, while the name field and the look-in combo must
        // be left to right. Without that, a mixed Latin name with digits and hyphens would be
        // reordered.
        QCOMPARE(chooser.layoutDirection(), Qt::RightToLeft);
        auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QCOMPARE(name->text(), QStringLiteral("ZEMTAL-II backup 1403-01-15.zip"));
        QCOMPARE(name->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(chooser.findChild<QWidget*>(QStringLiteral("lookInCombo"))->layoutDirection(),
                 Qt::LeftToRight);
        for (const char* b : {"backButton", "toParentButton", "newFolderButton", "detailModeButton"}) {
            auto* button = chooser.findChild<QToolButton*>(QLatin1String(b));
            QVERIFY2(button && !button->icon().isNull(), b);
            // The icon is painted: the button shows more than its background and frame.
            const QImage shot = button->grab().toImage();
            QSet<QRgb> colours;
            // Dropping a 4-pixel border leaves out the frame. A button showing only its background
            // and frame has only a few distinct colours, so more than 8 is taken as a painted
            // icon.
            const QRect inner = shot.rect().adjusted(4, 4, -4, -4);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x) colours.insert(shot.pixel(x, y));
            QVERIFY2(colours.size() > 8, b);
        }
        // Closes the shown dialog before it and its owner are destroyed at the end of the scope.
        chooser.reject();
    }

    // A window is centred on the window it belongs to, or on the screen, and never
    // leaves the screen.
    void placeCentred_data() {
        QTest::addColumn<QRect>("over"); // empty: no window to centre on
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected"); // top-left
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("on the screen") << QRect() << QSize(200, 100) << area.center() - QPoint(100, 50);
        // The window is 400x300, so its centre is near (left+300, top+230). Subtracting half of
        // 200x100 gives (left+200, top+180). The 2-pixel Manhattan tolerance absorbs QRect's
        // integer centre rounding.
        QTest::newRow("on a window") << QRect(area.left() + 100, area.top() + 80, 400, 300) << QSize(200, 100)
                                     << QPoint(area.left() + 200, area.top() + 180);
        // Centring 300x200 on a 100x60 window at the screen corner would put the top-left near
        // (left−100, top−70), off the screen. So the window is expected to be pulled back to the
        // corner of the available area.
        QTest::newRow("kept on the screen")
            << QRect(area.left(), area.top(), 100, 60) << QSize(300, 200) << area.topLeft();
    }
    void placeCentred() {
        QFETCH(QRect, over);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QWidget parent;
        // An empty QRect means no parent: placeCentred gets null and centres on the screen, so the
        // parent is neither placed nor shown.
        if (!over.isEmpty()) {
            parent.setGeometry(over);
            parent.show();
            QVERIFY(QTest::qWaitForWindowExposed(&parent));
        }
        QWidget window;
        window.resize(size);
        ui::placeCentred(&window, over.isEmpty() ? nullptr : &parent);
        QVERIFY2((window.pos() - expected).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(window.x()).arg(window.y())));
    }

    void scriptedModeRecordsAndAnswers() {
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        // Answers are queued in order. The bool goes to the first question, the string to input,
        // and notice takes none.
        Dialogs::pushAnswer(true);
        Dialogs::pushAnswer(QStringLiteral("42"));
        Dialogs::notice(nullptr, QStringLiteral("n"), 2000, QStringLiteral("t"));
        QVERIFY(Dialogs::question(nullptr, QStringLiteral("q"), QStringLiteral("?")));
        QCOMPARE(Dialogs::input(nullptr, QStringLiteral("i"), QStringLiteral("p")), QStringLiteral("42"));
        // By now the queue is empty, and this question gets No.
        QVERIFY(!Dialogs::question(nullptr, QStringLiteral("q"), QStringLiteral("empty script: No")));
        const auto& r = Dialogs::recorded();
        // All four calls are recorded, including the notice that consumed no answer.
        QCOMPARE(r.size(), size_t(4));
        QCOMPARE(r[0].what, QStringLiteral("notice"));
        QCOMPARE(r[0].title, QStringLiteral("t"));
        QCOMPARE(r[0].delayMs, 2000);
        QCOMPARE(r[1].what, QStringLiteral("question"));
        QCOMPARE(r[2].what, QStringLiteral("input"));
        // Engine messages reach the facade through the sink, kind and texts intact.
        Dialogs::clearRecorded();
        // DialogSink turns each engine Message into a Dialogs call. With scripted mode still on,
        // those calls are recorded rather than shown.
        DialogSink sink(nullptr);
        sink.show(Message{MessageKind::Warning, "عنوان", "متن"});
        sink.show(Message{MessageKind::AutoNotice, "", "خبر"});
        QCOMPARE(Dialogs::recorded().size(), size_t(2));
        QCOMPARE(Dialogs::recorded()[0].kind, MessageKind::Warning);
        QCOMPARE(Dialogs::recorded()[0].text, QStringLiteral("متن"));
        // An AutoNotice becomes a notice. Its empty title is replaced by kMessageTitle and it gets
        // a 1000 ms delay.
        QCOMPARE(Dialogs::recorded()[1].what, QStringLiteral("notice"));
        QCOMPARE(Dialogs::recorded()[1].title, QString::fromUtf8(kMessageTitle));
        QCOMPARE(Dialogs::recorded()[1].delayMs, 1000);
    }

    // ---- the digits-only key filter ---------------------------------------------------

    void keyVerdicts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<KeyVerdict>("verdict");
        const int none = Qt::NoModifier;
        QTest::newRow("digit") << int(Qt::Key_7) << none << QStringLiteral("7") << KeyVerdict::Keep;
        QTest::newRow("keypad digit")
            << int(Qt::Key_0) << int(Qt::KeypadModifier) << QStringLiteral("0") << KeyVerdict::Keep;
        // With Key_unknown, only the text can decide, so this row and the Persian letter row show
        // the verdict is taken from the typed text. A Persian digit is kept and a Persian letter
        // refused.
        QTest::newRow("Persian digit")
            << int(Qt::Key_unknown) << none << QStringLiteral("۵") << KeyVerdict::Keep;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QStringLiteral("\b")
                                   << KeyVerdict::Keep;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << QStringLiteral("\r") << KeyVerdict::Keep;
        QTest::newRow("letter") << int(Qt::Key_A) << none << QStringLiteral("a") << KeyVerdict::Refuse;
        QTest::newRow("Persian letter")
            << int(Qt::Key_unknown) << none << QStringLiteral("س") << KeyVerdict::Refuse;
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << QStringLiteral("-") << KeyVerdict::Refuse;
        QTest::newRow("decimal point")
            << int(Qt::Key_Period) << none << QStringLiteral(".") << KeyVerdict::Refuse;
        QTest::newRow("blank") << int(Qt::Key_Space) << none << QStringLiteral(" ") << KeyVerdict::Refuse;
        // Tab, arrows, Delete and Ctrl+C get Pass rather than Keep or Refuse. Delete (text \x7f)
        // lands here, while Backspace (text \b) is Keep.
        QTest::newRow("Tab moves on") << int(Qt::Key_Tab) << none << QStringLiteral("\t") << KeyVerdict::Pass;
        QTest::newRow("arrow") << int(Qt::Key_Left) << none << QString() << KeyVerdict::Pass;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QStringLiteral("\x7f") << KeyVerdict::Pass;
        QTest::newRow("copy shortcut")
            << int(Qt::Key_C) << int(Qt::ControlModifier) << QStringLiteral("\x03") << KeyVerdict::Pass;
    }
    void keyVerdicts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(KeyVerdict, verdict);
        // The modifiers travel as an int in the data table and are turned back into flags here.
        QCOMPARE(classifyKey(key, Qt::KeyboardModifiers(modifiers), text), verdict);
    }

    void typedKeysOnAnInput() {
        // Scripted mode, so the refusal notice is recorded instead of opening a real box that
        // would block the key clicks.
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        QLineEdit edit;
        DigitsOnlyFilter::install(&edit);
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("1a2"));
        // The 'a' of "1a2" is dropped and raises the single recorded notice checked next. The
        // digits on either side still arrive.
        QCOMPARE(edit.text(), QStringLiteral("12"));
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        QCOMPARE(Dialogs::recorded()[0].text, u8(text::kDigitsOnly));
        QCOMPARE(Dialogs::recorded()[0].title, QString::fromUtf8(kMessageTitle));
        QCOMPARE(Dialogs::recorded()[0].delayMs, 1000);
        // A wrong digit can be corrected.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("1"));
        // Persian digits are written as ASCII digits.
        for (const QString& d : {QStringLiteral("۳"), QStringLiteral("۴")})
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, d, Qt::NoModifier);
        QCOMPARE(edit.text(), QStringLiteral("134"));
        // Still one entry, so accepted Persian digits raise no notice.
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
    }

    void pastedText_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("byShortcut");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        QTest::newRow("digits, shortcut") << QStringLiteral("34") << true << QStringLiteral("1234") << false;
        // Any non-digit refuses the whole paste: "3x" leaves "12", not "123". The same holds for
        // "-5".
        QTest::newRow("letters, shortcut") << QStringLiteral("3x") << true << QStringLiteral("12") << true;
        QTest::newRow("Persian digits, menu")
            << QStringLiteral("۹") << false << QStringLiteral("129") << false;
        QTest::newRow("letters, menu") << QStringLiteral("ab") << false << QStringLiteral("12") << true;
        QTest::newRow("negative number, menu")
            << QStringLiteral("-5") << false << QStringLiteral("12") << true;
    }
    void pastedText() {
        QFETCH(QString, clipboard);
        QFETCH(bool, byShortcut);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        Dialogs::setScripted(true);
        Dialogs::clearRecorded();
        QLineEdit edit;
        DigitsOnlyFilter::install(&edit);
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("12"));
        QApplication::clipboard()->setText(clipboard);
        // The key sequence goes through a key event, while paste() is the slot the context menu
        // calls directly. The filter must cover both paths.
        if (byShortcut)
            QTest::keySequence(&edit, QKeySequence::Paste);
        else
            edit.paste(); // what the context menu's Paste does
        QCOMPARE(edit.text(), after);
        QCOMPARE(Dialogs::recorded().size(), size_t(refused ? 1 : 0));
        if (refused) QCOMPARE(Dialogs::recorded()[0].text, u8(text::kDigitsOnly));
    }

    // ---- skins ------------------------------------------------------------------------

    void skinNumbers_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("number");
        QTest::newRow("0") << QStringLiteral("0") << 1;
        QTest::newRow("1") << QStringLiteral("1") << 1;
        QTest::newRow("12") << QStringLiteral("12") << 12;
        QTest::newRow("48") << QStringLiteral("48") << 48;
        // Field values are clamped to the range 1 to 48. So 0 and an empty field give 1, and 49
        // gives 48.
        QTest::newRow("49") << QStringLiteral("49") << 48;
        QTest::newRow("empty") << QString() << 1;
        // A number too large for any integer still clamps to 48 rather than falling back to 1.
        QTest::newRow("huge") << QStringLiteral("99999999999999999999999") << 48;
    }
    void skinNumbers() {
        QFETCH(QString, field);
        QFETCH(int, number);
        QCOMPARE(skin::fromField(field), number);
    }

    void currentSkinIsApplied() {
        AppFixture f;
        QVERIFY(data::writeCurrentSkin(f.ctx->folder, 12));
        QFile twelve(data::skinFile(f.ctx->folder, 12));
        QVERIFY(twelve.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(twelve.readAll());
        QWidget w;
        QVERIFY(skin::applyCurrent(&w, f.ctx->folder));
        // startsWith lets applyCurrent append more after the skin file's text. The skin's own
        // sheet must still come first.
        QVERIFY(w.styleSheet().startsWith(sheet));
    }

    void missingSkinChangesNothing_data() {
        QTest::addColumn<QString>("listText"); // empty: no list file at all
        QTest::newRow("no list file") << QString();
        QTest::newRow("list names a missing skin") << QStringLiteral("77");
        QTest::newRow("list outside the folder") << QStringLiteral("../zemtal2");
    }
    void missingSkinChangesNothing() {
        QFETCH(QString, listText);
        AppFixture f;
        // Each row starts from no list file; rows with text then write one naming a missing skin
        // or a path outside the folder.
        QFile::remove(f.ctx->folder.skinListFile());
        if (!listText.isEmpty()) {
            QFile list(f.ctx->folder.skinListFile());
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write(listText.toUtf8());
        }
        QWidget w;
        // The preset sheet must survive a failed apply unchanged, and no dialog may be raised.
        w.setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        QVERIFY(!skin::applyCurrent(&w, f.ctx->folder));
        QCOMPARE(w.styleSheet(), QStringLiteral("QWidget { color: red; }"));
        QVERIFY(Dialogs::recorded().empty());
    }

    // ---- page capture -----------------------------------------------------------------

    void captureShowsTheWindowAsItLooksNow() {
        QWidget w;
        w.resize(200, 120);
        w.setStyleSheet(QStringLiteral("background-color: #00ff00;"));
        // Without WA_StyledBackground, a plain QWidget does not paint its style-sheet background,
        // and the centre pixel would not be green.
        w.setAttribute(Qt::WA_StyledBackground);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QImage first = capturePage(&w).toImage();
        // The size is checked only from below, which allows a capture taken at a higher device
        // pixel ratio.
        QVERIFY(first.width() >= 200 && first.height() >= 120);
        QCOMPARE(first.pixelColor(first.width() / 2, first.height() / 2), QColor(0, 255, 0));
        w.setStyleSheet(QStringLiteral("background-color: #0000ff;"));
        // Captured again straight after the style change with no wait. The blue centre shows
        // capturePage renders the window's current state rather than an earlier image.
        QImage second = capturePage(&w).toImage();
        QCOMPARE(second.pixelColor(second.width() / 2, second.height() / 2), QColor(0, 0, 255));
    }

    // ---- link commands ----------------------------------------------------------------

    void linksFromTheIniFile() {
        AppFixture f;
        const QString ini = f.ctx->folder.path(QString::fromLatin1(kLinksFile));
        QVERIFY(QFile::exists(ini)); // written with empty values on first start
        QVERIFY(LinkConfig::loadFile(ini).channel.isEmpty());
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("links/channel"), QStringLiteral("t.me/example"));
        s.setValue(QStringLiteral("links/host"), QStringLiteral("https://www.example.org/"));
        s.sync();
        const LinkConfig c = LinkConfig::loadFile(ini);
        // hostUrl joins the configured host with the help path given to it.
        QCOMPARE(c.hostUrl(u8(text::kHelpPath)), QStringLiteral("https://www.example.org/other/fonts.html"));

        QList<QUrl> opened;
        // The replacement opener only collects URLs and reports success, so nothing is really
        // opened. An empty function restores the usual opener afterwards.
        setUrlOpener([&opened](const QUrl& u) {
            opened << u;
            return true;
        });
        Dialogs::clearRecorded();
        QVERIFY(openLink(nullptr, c.channel));
        // An empty link opens nothing, returns false, and records the not-configured notice
        // checked at the end.
        QVERIFY(!openLink(nullptr, QString()));
        setUrlOpener({});
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://t.me/example"))});
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        QCOMPARE(Dialogs::recorded()[0].text, u8(text::kLinkNotConfigured));
    }
};

// QTEST_MAIN creates the application object and runs every test slot. The .moc include that
// follows is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(HelpersTest)
#include "test_app_helpers.moc"
