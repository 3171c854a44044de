// The exchange window offscreen, every message scripted: selecting the client, answer files
// checked before they replace Logo.skn, spreadsheets and their refusals, saving in one
// transaction, the blank form, the links and the main window's command.
#include <QtTest>

#include <QApplication>
#include <QCryptographicHash>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "common/windowfixture.h"
#include "gui/common/appcontext.h"
#include "gui/common/links.h"
#include "gui/exchange/answerexchangewindow.h"
#include "gui/main/mainwindow.h"
#include "reports/answerimport.h"

using namespace zemtal;
using namespace zemtal::testing;
using exchange::AnswerExchangeWindow;

namespace {

// Fixed field values passed to fx.add for each client the tests create.
const QString kNotInpatient = QString::fromUtf8("غير بستري");
const QString kMale = QString::fromUtf8("مرد");

QString fixture(const char* name) {
    // ZEMTAL2_FIXTURES is a compile-time define naming the fixture folder.
    return QStringLiteral(ZEMTAL2_FIXTURES "/") + QLatin1String(name);
}

QByteArray digest(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives an empty digest, so a missing file compares equal only to
    // another unreadable one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Builds one scripted exchange window. The ini with a links host and an exchange site and client
// "1" are written before the AppContext is made from fx.root. The host reappears in the URLs
// checked in links() and the site in the "Error A4" text.
struct Setup {
    WindowFixture fx;
    std::unique_ptr<ui::AppContext> ctx;
    std::unique_ptr<AnswerExchangeWindow> w;

    Setup() {
        QFile ini(fx.root + "/zemtal2.ini");
        if (!ini.open(QIODevice::WriteOnly)) qFatal("ini");
        ini.write("[links]\nhost=http://host.example/\n[exchange]\nsite=www.maker.example\n");
        ini.close();
        fx.add("1", kMale, kNotInpatient, Pattern::AllTrue);
        ctx = std::make_unique<ui::AppContext>(fx.root);
        w = std::make_unique<AnswerExchangeWindow>(*ctx);
        w->show();
    }
    ~Setup() {
        // The window goes first, then the store's databases are closed, and only after that are
        // the members, fixture folder included, destroyed.
        w.reset();
        ctx->store.closeAll();
    }
    QPushButton* button(const char* name) const { return w->findChild<QPushButton*>(name); }
    QString exchangeFile() const { return ctx->store.filePath(data::DbFile::Exchange); }
    void select(const QString& code) {
        // Queues the reply for the next scripted dialog, here the code prompt that selectClient
        // shows.
        ui::Dialogs::pushAnswer(code);
        w->selectClient();
    }
    void loadFile(const QString& path) {
        ui::Dialogs::pushAnswer(path);
        w->loadAnswerFile();
    }
    void loadSheet(const QString& path) {
        w->pickSpreadsheet();
        // The path is queued after pickSpreadsheet, so it is the reply that loadSpreadsheet's
        // chooser takes.
        ui::Dialogs::pushAnswer(path);
        w->loadSpreadsheet();
    }
    // Item n of the selected client's stored answers. It is dereferenced without a check, so the
    // tests call it only for a client whose row exists.
    QString stored(int n) const { return *fx.clients().item(w->selectedCode(), n); }
    const ui::Recorded& last() const { return ui::Dialogs::recorded().back(); }
};

} // namespace

class TestExchangeWindow : public QObject {
    Q_OBJECT

private slots:
    // Every test starts with an empty dialog record, so indexes and last() count only that test's
    // dialogs.
    void init() { ui::Dialogs::clearRecorded(); }

    // Three codes that must be refused: none at all, one with no client, and one holding quotes,
    // which must be looked up as a literal code and find nobody.
    void selectRefusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << QString::fromUtf8("شما بايد شماره آزمودني مورد نظر را وارد كنيد");
        QTest::newRow("unknown") << "99" << QString::fromUtf8("فردي با اين مشخصات وجود ندارد");
        QTest::newRow("quote") << "1' OR '1'='1" << QString::fromUtf8("فردي با اين مشخصات وجود ندارد");
    }
    void selectRefusals() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        Setup s;
        s.select(code);
        const auto& rec = ui::Dialogs::recorded();
        // Exactly two dialogs, the code prompt and then the notice, with title and text compared
        // character for character, spaces included.
        QCOMPARE(rec.size(), size_t(2));
        QCOMPARE(rec[0].what, "input");
        QCOMPARE(rec[0].title, "Enter Code ");
        QCOMPARE(rec[0].text, " Plese Insert Code ");
        QCOMPARE(rec[1].what, "notice");
        QCOMPARE(rec[1].title, QString::fromUtf8("پيام"));
        QCOMPARE(rec[1].text, message);
        // After a refusal no client is selected, loading stays disabled and the source choice
        // stays hidden.
        QVERIFY(s.w->selectedCode().isEmpty());
        QVERIFY(!s.button("CmdLoadFile")->isEnabled());
        QVERIFY(s.w->findChild<QFrame*>("FrameSource")->isHidden());
    }

    void selectRepairsMissingRows() {
        Setup s;
        // Client "2" is added with Pattern::None and has no B2 row until it is selected.
        s.fx.add("2", kMale, kNotInpatient, Pattern::None);
        QCOMPARE(s.fx.rows("B2", "2"), 0);
        s.select("2");
        // Selecting repairs the client: one Answer row and one B2 row now exist, and B2's item 101
        // is blank.
        QCOMPARE(s.fx.rows("Answer", "2"), 1);
        QCOMPARE(s.fx.rows("B2", "2"), 1);
        QCOMPARE(s.fx.value("B2", "101", "2"), QString());
        QCOMPARE(s.w->findChild<QLabel*>("LblName")->text(), QString::fromUtf8("سارا احمدي"));
        QVERIFY(s.button("CmdLoadFile")->isEnabled());
        QVERIFY(!s.button("CmdSave")->isEnabled());
        QVERIFY(!s.w->findChild<QFrame*>("FrameSource")->isHidden());
        // The source choice enables one loader and hides itself.
        s.w->findChild<QRadioButton*>("OptSheet")->click();
        QVERIFY(s.button("CmdLoadSheet")->isEnabled());
        QVERIFY(!s.button("CmdLoadFile")->isEnabled());
        QVERIFY(s.w->findChild<QFrame*>("FrameSource")->isHidden());
        s.w->findChild<QRadioButton*>("OptAnswerFile")->click();
        QVERIFY(!s.button("CmdLoadSheet")->isEnabled());
        QVERIFY(s.button("CmdLoadFile")->isEnabled());
    }

    void answerFileLoadedAndSaved() {
        Setup s;
        s.select("1");
        // Taken before the load, so the .previous copy can be shown to hold the file as it was.
        const QByteArray before = digest(s.exchangeFile());
        s.loadFile(fixture("answers.ZEMTAL-2"));
        const auto& rec = ui::Dialogs::recorded();
        // The notice before the last one is the load's success message. The last one lists the
        // values that are not answers.
        QCOMPARE(rec[rec.size() - 2].title, QString::fromUtf8("انتخاب فايل"));
        QCOMPARE(rec[rec.size() - 2].text, QString::fromUtf8("فايل با موفقيت بارگذاري شد"));
        QCOMPARE(rec[rec.size() - 2].kind, MessageKind::Information);
        // The values that are no answers are named.
        QVERIFY2(s.last().text.contains("6 (\"3\")"), qPrintable(s.last().text));
        QVERIFY(s.button("CmdSave")->isEnabled());
        // After loading, the exchange database holds the fixture's pages.
        QCOMPARE(testing::pageBytes(s.exchangeFile()), testing::pageBytes(fixture("answers.ZEMTAL-2")));
        QCOMPARE(digest(s.exchangeFile() + ".previous"), before);

        // Cleared so last() refers to the save's own message.
        ui::Dialogs::clearRecorded();
        s.w->save();
        QCOMPARE(s.last().text, QString::fromUtf8("اطلاعات با موفقيت ذخيره شد"));
        QCOMPARE(s.last().kind, MessageKind::Warning);
        QCOMPARE(s.stored(1), "1");
        QCOMPARE(s.stored(4), "1"); // " 1"
        QCOMPARE(s.stored(6), "");  // "3" refused
        QCOMPARE(s.stored(11), ""); // NULL
        QCOMPARE(s.stored(174), "2");
    }

    // Each bad file names the reason that must appear in the warning: plain text, a database
    // without the Answer table, a workbook, and a file with computed fields.
    void badAnswerFilesChangeNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << fixture("not-sqlite.ZEMTAL-2") << "not a database file";
        QTest::newRow("other tables") << fixture("other-tables.ZEMTAL-2") << "lacks the table Answer";
        QTest::newRow("workbook") << fixture("answers-openpyxl.xlsx") << "not a database file";
        QTest::newRow("computed field") << fixture("computed-field.ZEMTAL-2") << "computed fields";
    }
    void badAnswerFilesChangeNothing() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Setup s;
        s.select("1");
        const QByteArray before = digest(s.exchangeFile());
        s.loadFile(file);
        QCOMPARE(s.last().title, QString::fromUtf8("انتخاب فايل"));
        QCOMPARE(s.last().kind, MessageKind::Warning);
        QVERIFY(s.last().text.startsWith(QString::fromUtf8("در بارگذاري فايل خطايي رخ داده است")));
        QVERIFY2(s.last().text.contains(reason), qPrintable(s.last().text));
        // A refused file leaves the exchange database byte for byte as it was, with no .previous
        // copy, and Save stays disabled.
        QCOMPARE(digest(s.exchangeFile()), before);
        QVERIFY(!QFile::exists(s.exchangeFile() + ".previous"));
        QVERIFY(!s.button("CmdSave")->isEnabled());
    }

    void cancelledAnswerFileOnlyRereads() {
        Setup s;
        s.select("1");
        s.loadFile(fixture("answers.ZEMTAL-2"));
        // Selecting the same client again disables Save, so the earlier load is no longer pending.
        s.select("1");
        QVERIFY(!s.button("CmdSave")->isEnabled());
        ui::Dialogs::clearRecorded();
        // An empty path stands for a cancelled chooser.
        s.loadFile(QString());
        QCOMPARE(ui::Dialogs::recorded().size(), size_t(1)); // the chooser only
        QCOMPARE(s.w->loaded()[0], "1");                     // Logo.skn's first rows again
        QVERIFY(!s.button("CmdSave")->isEnabled());
    }

    void spreadsheetMessages_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The message kind travels as an int, because that is the column's type.
        QTest::addColumn<int>("kind");
        // The expected A4 text ends with the site taken from the ini that Setup writes.
        const QString a4 = QString::fromUtf8("اين فايل دستكاري شده و يا اشتباه انتخاب شده است\n"
                                             " لطفا فايل اصلي را از سايت دانلود كنيد \n\n"
                                             " آدرس سايت \n www.maker.example ");
        // Cancelling the chooser gives the A3 warning, and the other rows give A1 or A4 notices.
        // In every row Save stays disabled.
        QTest::newRow("cancelled") << ""
                                   << "Error A3" << QString::fromUtf8(" عمليات با مشکل مواجه شده است ")
                                   << int(MessageKind::Warning);
        QTest::newRow("Z3 with a blank")
            << fixture("tag-with-blank.xlsx") << "Error A1"
            << QString::fromUtf8(" فايل انتخاب شده قابل بارگذاري نيست ") << int(MessageKind::Information);
        QTest::newRow("no marker sheet")
            << fixture("no-marker-sheet.xls") << "Error A4" << a4 << int(MessageKind::Information);
        QTest::newRow("answer file") << fixture("answers.ZEMTAL-2") << "Error A4" << a4
                                     << int(MessageKind::Information);
    }
    void spreadsheetMessages() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, kind);
        Setup s;
        s.select("1");
        s.loadSheet(file);
        QCOMPARE(s.last().title, title);
        QVERIFY2(s.last().text.startsWith(text), qPrintable(s.last().text));
        QCOMPARE(int(s.last().kind), kind);
        QVERIFY(!s.button("CmdSave")->isEnabled());
        QCOMPARE(s.stored(1), "1"); // nothing stored
    }

    void spreadsheetLoadedAndSaved() {
        Setup s;
        s.select("1");
        s.loadSheet(fixture("rows-2-to-101.xlsx"));
        const auto& rec = ui::Dialogs::recorded();
        // The notice before the last one reports the import, and the last one lists the values
        // that are not answers, here item 8 holding "TRUE".
        QCOMPARE(rec[rec.size() - 2].text, QString::fromUtf8("  داده ها با موفقيت وارد سيستم شدند "));
        QVERIFY(s.last().text.contains("8 (\"TRUE\")"));
        s.w->save();
        QCOMPARE(s.last().text, QString::fromUtf8("اطلاعات با موفقيت ذخيره شد"));
        QCOMPARE(s.stored(4), "1"); // " 1" trimmed
        QCOMPARE(s.stored(6), "");  // 3 refused
        QCOMPARE(s.stored(100), "1");
        QCOMPARE(s.stored(101), ""); // rows 2..101 only
        QCOMPARE(s.stored(175), "");
        // The spreadsheet does not touch the exchange database.
        QVERIFY(!QFile::exists(s.exchangeFile() + ".previous"));
    }

    void failedSaveIsReported() {
        Setup s;
        s.select("1");
        s.loadSheet(fixture("answers-openpyxl.xlsx"));
        // The client is deleted meanwhile (another window): nothing may be stored.
        QVERIFY(s.fx.clients().remove("1").ok);
        ui::Dialogs::clearRecorded();
        s.w->save();
        // Only the failure is shown, and no Answer row is left for the client, so a failed save
        // stores nothing.
        QCOMPARE(ui::Dialogs::recorded().size(), size_t(1));
        QVERIFY(s.last().text.startsWith(QString::fromUtf8("پاسخ ها ذخيره نشد.")));
        QCOMPARE(s.fx.rows("Answer", "1"), 0);
    }

    void blankForm() {
        Setup s;
        // The chosen target has no extension. The form is read back from target + ".xlsx" with the
        // sheet name ZEMTAL-II, and must parse.
        const QString target = s.fx.temp.path() + "/form";
        ui::Dialogs::pushAnswer(target);
        s.w->writeForm();
        QCOMPARE(s.last().kind, MessageKind::Information);
        reports::ExchangeConfig c;
        c.sheetName = "ZEMTAL-II";
        const reports::ImportResult r = reports::readSpreadsheet(target + ".xlsx", c);
        QVERIFY2(r.ok(), qPrintable(r.reason));
    }

    void links() {
        Setup s;
        QUrl opened;
        // The URL opener is swapped for one that records the address and reports success, then
        // reset at once so nothing after this test uses it.
        ui::setUrlOpener([&](const QUrl& u) {
            opened = u;
            return true;
        });
        s.w->openSheetDownload();
        ui::setUrlOpener({});
        QCOMPARE(opened.toString(), "http://host.example/Soft/ZEMTAL-II/ZEMTAL-II-Excel.zip");
        auto* address = s.w->findChild<QLineEdit*>("TxtProgramLink");
        // The program address is built from the same host, and the field shows it read-only.
        QCOMPARE(address->text(), "http://host.example/Soft/zemtal-2/user/setup-zemtal2-user.exe");
        QVERIFY(address->isReadOnly());
    }

    void mainWindowOpensTheExchange() {
        // A fixture of its own without Setup: the exchange opener is installed before the main
        // window is built, and the command's click must open the modal named FrmFaile.
        WindowFixture fx;
        ui::AppContext ctx(fx.root);
        exchange::installAnswerExchangeOpener();
        ui::MainWindow main(ctx);
        main.startUp();
        main.show();
        auto* command = main.findChild<QPushButton*>("CmdAnswerFile");
        QVERIFY(command->isEnabled());
        const QString opened = modalOpenedBy([&] { command->click(); });
        QCOMPARE(opened, QStringLiteral("FrmFaile"));
        // The databases are closed before the fixture's folder goes away.
        ctx.store.closeAll();
    }
};

QTEST_MAIN(TestExchangeWindow)
#include "test_exchange_window.moc"
