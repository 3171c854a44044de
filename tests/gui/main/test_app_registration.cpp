// The registration panel: its checks in order with their messages, the code proposal, the
// choices that keep their entries, and the three rows written together or not at all.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>

#include "common/appfixture.h"
#include "data/recordset.h"
#include "gui/clients/clientstexts.h"
#include "gui/clients/registrationpanel.h"

using namespace zemtal;
using namespace zemtal::ui;
using namespace zemtal::testing;

namespace {

struct Form {
    QLineEdit* code;
    QLineEdit* first;
    QLineEdit* last;
    QComboBox* sex;
    QLineEdit* age;
    QComboBox* marital;
    QComboBox* inpatient;
    QComboBox* group;
    QComboBox* education;

    explicit Form(QWidget* p)
        : code(child<QLineEdit>(p, "TxtCode")), first(child<QLineEdit>(p, "TxtFName")),
          last(child<QLineEdit>(p, "TxtLName")), sex(child<QComboBox>(p, "CmbSex")),
          age(child<QLineEdit>(p, "TxtAge")), marital(child<QComboBox>(p, "CmbMarital")),
          inpatient(child<QComboBox>(p, "CmbAdmition")), group(child<QComboBox>(p, "CmbGroup")),
          education(child<QComboBox>(p, "CmbBildung")) {}

    // A client that passes every check.
    void fillValid(const QString& c = QStringLiteral("500")) {
        // The default code "500" differs from the "77" that checks() registers first, so a valid
        // form only trips the duplicate check when a row sets the code to "77" on purpose.
        code->setText(c);
        first->setText(QStringLiteral("Sara"));
        last->setText(QStringLiteral("Ahmadi"));
        // Index -1 is what the checks rows use for "not picked", so every combo here gets a real
        // index.
        sex->setCurrentIndex(1);
        // 18 passes while the "age17" row expects the age notice, so 18 is the lowest age this
        // form can carry without it.
        age->setText(QStringLiteral("18"));
        marital->setCurrentIndex(1);
        inpatient->setCurrentIndex(0);
        // Index 2 of the group list is stored as "C", as successfulRegistrationWritesThreeRows
        // checks.
        group->setCurrentIndex(2);
        // Index 1 passes, while the "education-first" row shows that index 0 brings up the
        // education notice.
        education->setCurrentIndex(1);
    }
    // Searches the nine fields by object name and returns nullptr when none carries that name.
    QWidget* byName(const QString& name) const {
        for (QWidget* w : std::initializer_list<QWidget*>{code, first, last, sex, age, marital, inpatient,
                                                          group, education})
            if (w->objectName() == name) return w;
        return nullptr;
    }
};

} // namespace

class RegistrationTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test function.
    void initTestCase() { setUpTestApplication(); }

    // Each row names a change to a valid form and the single notice that save() must then show:
    // its text, title, delay in milliseconds and the widget that should hold focus afterwards.
    void checks_data() {
        QTest::addColumn<QString>("change"); // what the row does to a valid form
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("focus"); // empty: focus unchanged
        // Every missing-field notice shares this title and a 1000 ms delay, while the education
        // and age notices carry their own titles, last 2000 ms and move no focus.
        const QString msg = QString::fromUtf8(kMessageTitle);
        QTest::newRow("code empty") << "code" << u8(text::kNeedCode) << msg << 1000 << "TxtCode";
        QTest::newRow("first name empty") << "first" << u8(text::kNeedFName) << msg << 1000 << "TxtFName";
        QTest::newRow("last name empty") << "last" << u8(text::kNeedLName) << msg << 1000 << "TxtLName";
        QTest::newRow("sex not picked") << "sex" << u8(text::kNeedSex) << msg << 1000 << "CmbSex";
        QTest::newRow("age empty") << "age" << u8(text::kNeedAge) << msg << 1000 << "TxtAge";
        QTest::newRow("marital not picked")
            << "marital" << u8(text::kNeedMarital) << msg << 1000 << "CmbMarital";
        QTest::newRow("inpatient not picked")
            << "inpatient" << u8(text::kNeedInpatient) << msg << 1000 << "CmbAdmition";
        QTest::newRow("group not picked") << "group" << u8(text::kNeedGroup) << msg << 1000 << "CmbGroup";
        QTest::newRow("education not picked")
            << "education" << u8(text::kNeedEducation) << msg << 1000 << "CmbBildung";
        QTest::newRow("education below eight years")
            << "education-first" << u8(text::kEducationText) << u8(text::kEducationTitle) << 2000 << "";
        QTest::newRow("age 17") << "age17" << u8(text::kAgeText) << u8(text::kAgeTitle) << 2000 << "";
        // Both problems are present here, and only the duplicate notice is expected, so the
        // duplicate check has to run before the age check.
        QTest::newRow("duplicate code with age 17: the duplicate is reported")
            << "duplicate+age17" << u8(text::kDuplicateCode) << msg << 1000 << "";
        // One notice for the code alone shows that checking stops at the first failure instead of
        // listing every empty field.
        QTest::newRow("every field empty: only the code")
            << "all" << u8(text::kNeedCode) << msg << 1000 << "TxtCode";
        QTest::newRow("name and sex empty: the first of them")
            << "first+sex" << u8(text::kNeedFName) << msg << 1000 << "TxtFName";
    }
    // Applies the row's change to a freshly filled valid form, then expects a refused save,
    // exactly one notice and no new rows.
    void checks() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, delay);
        QFETCH(QString, focus);
        AppFixture f;
        // Gives the "duplicate" change an existing code, "77", to collide with.
        f.registerClient(f.client(QStringLiteral("77")));
        RegistrationPanel panel(f.store());
        // The panel is shown and made active so that QApplication::focusWidget() reports which
        // field the notice focused.
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.start();
        Form form(&panel);
        form.fillValid();
        // Rows with an empty focus expect focus to stay on TxtAge.
        form.age->setFocus(); // so that "focus unchanged" can be seen
        // Parts joined by '+' are applied in order, and a part matching no name below changes
        // nothing.
        const QStringList parts = change.split(QLatin1Char('+'));
        for (const QString& p : parts) {
            if (p == QLatin1String("code")) form.code->clear();
            if (p == QLatin1String("first")) form.first->clear();
            if (p == QLatin1String("last")) form.last->clear();
            if (p == QLatin1String("sex")) form.sex->setCurrentIndex(-1);
            if (p == QLatin1String("age")) form.age->clear();
            if (p == QLatin1String("marital")) form.marital->setCurrentIndex(-1);
            if (p == QLatin1String("inpatient")) form.inpatient->setCurrentIndex(-1);
            if (p == QLatin1String("group")) form.group->setCurrentIndex(-1);
            if (p == QLatin1String("education")) form.education->setCurrentIndex(-1);
            if (p == QLatin1String("education-first")) form.education->setCurrentIndex(0);
            if (p == QLatin1String("age17")) form.age->setText(QStringLiteral("17"));
            if (p == QLatin1String("duplicate")) form.code->setText(QStringLiteral("77"));
            if (p == QLatin1String("all")) {
                for (QLineEdit* e : {form.code, form.first, form.last, form.age}) e->clear();
                for (QComboBox* c : {form.sex, form.marital, form.inpatient, form.group, form.education})
                    c->setCurrentIndex(-1);
            }
        }
        // Dialogs from setup are discarded so that only what save() shows is counted.
        Dialogs::clearRecorded();
        QVERIFY(!panel.save());
        // On failure the fixture's transcript is printed so that unexpected extra dialogs can be
        // seen.
        QVERIFY2(Dialogs::recorded().size() == 1, qPrintable(AppFixture::transcript()));
        const Recorded& r = Dialogs::recorded()[0];
        QCOMPARE(r.what, QStringLiteral("notice"));
        QCOMPARE(r.text, message);
        QCOMPARE(r.title, title);
        QCOMPARE(r.delayMs, delay);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 focus.isEmpty() ? QStringLiteral("TxtAge") : focus);
        // Nothing written; the client stays pending with its entries for correction.
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 1);
        QCOMPARE(f.rowCount(QStringLiteral("Answer")), 1);
        QCOMPARE(f.rowCount(QStringLiteral("B2")), 1);
        QVERIFY(panel.isPending());
        // Entries stay in the form for correction: the last name survives unless the row itself
        // cleared it.
        QCOMPARE(form.last->text(),
                 parts.contains(QStringLiteral("last")) || parts.contains(QStringLiteral("all"))
                     ? QString()
                     : QStringLiteral("Ahmadi"));
    }

    void ageThatIsNotANumberIsRefused() {
        AppFixture f;
        RegistrationPanel panel(f.store());
        panel.start();
        Form form(&panel);
        form.fillValid();
        // Text set without keys gets past the key filter: "1.5" has to be refused.
        form.age->setText(QStringLiteral("1.5"));
        // No client was registered beforehand, so IDE must still be empty afterwards.
        QVERIFY(!panel.save());
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 0);
        QVERIFY(panel.isPending());
    }

    // The proposal is the last registered code plus one, moved on past codes already taken: "10,
    // 9" gives 9+1=10, which is taken, so 11. A last code that is not a number gives "1", and an
    // empty folder proposes nothing.
    void codeProposal_data() {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("none registered") << QStringList{} << QString();
        QTest::newRow("5, 6") << QStringList{"5", "6"} << QStringLiteral("7");
        QTest::newRow("7, 5: the last one counts") << QStringList{"7", "5"} << QStringLiteral("6");
        QTest::newRow("10, 9: 10 is taken") << QStringList{"10", "9"} << QStringLiteral("11");
        QTest::newRow("last code not a number") << QStringList{"3", "abc"} << QStringLiteral("1");
    }
    void codeProposal() {
        QFETCH(QStringList, registered);
        QFETCH(QString, proposed);
        AppFixture f;
        // Clients are registered in list order, so the list's final element is the "last" code.
        for (const QString& c : registered) f.registerClient(f.client(c));
        RegistrationPanel panel(f.store());
        panel.start();
        QCOMPARE(Form(&panel).code->text(), proposed);
    }

    void successfulRegistrationWritesThreeRows() {
        AppFixture f;
        RegistrationPanel panel(f.store());
        // Counts emissions of closed, which a successful save should send once.
        QSignalSpy closed(&panel, &RegistrationPanel::closed);
        panel.start();
        Form form(&panel);
        form.fillValid(QStringLiteral("31"));
        QVERIFY(panel.save());
        // One brief self-closing note that names the code, nothing to click away.
        QVERIFY2(Dialogs::recorded().size() == 1, qPrintable(AppFixture::transcript()));
        QCOMPARE(Dialogs::recorded()[0].what, QStringLiteral("notice"));
        QCOMPARE(Dialogs::recorded()[0].text, u8(text::kRegistered).arg(QStringLiteral("31")));
        // The delay is bounded so the note closes by itself within two seconds.
        QVERIFY(Dialogs::recorded()[0].delayMs > 0 && Dialogs::recorded()[0].delayMs <= 2000);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!panel.isPending());

        data::Clients clients(f.store());
        const auto c = clients.find(QStringLiteral("31"));
        QVERIFY(c.has_value());
        QCOMPARE(c->firstName, QStringLiteral("Sara"));
        // The stored sex is the text of the chosen option, not its index.
        QCOMPARE(c->sex, u8(data::text::kSexes[1]));
        QCOMPARE(c->age, QStringLiteral("18"));
        QCOMPARE(c->marital, u8(data::text::kMaritalStatuses[1]));
        QCOMPARE(c->admition, u8(data::text::kInpatientStatuses[0]));
        QCOMPARE(c->education, u8(data::text::kEducations[1]));
        QCOMPARE(c->group, QStringLiteral("C"));
        // The date must be four digits starting 13 or 14, then two-digit month and day, separated
        // by slashes.
        QVERIFY(QRegularExpression(QStringLiteral("^1[34]\\d\\d/\\d\\d/\\d\\d$")).match(c->date).hasMatch());
        QVERIFY(!c->time.isEmpty());
        const auto answers = clients.answers(QStringLiteral("31"));
        QVERIFY(answers && answers->hasAnswerRow && answers->hasB2Row);
        // A new client has answer rows, but every item in them is empty.
        for (const QString& item : answers->items) QVERIFY(item.isEmpty());
        // The B2 row is read directly to confirm that the group was copied into it as well.
        data::RecordSet b2(f.store(), data::DbFile::Main, QStringLiteral("B2"));
        QVERIFY(b2.filter(QStringLiteral("Code"), QStringLiteral("31")));
        QCOMPARE(b2.get(QStringLiteral("Group")), QStringLiteral("C"));

        // The next registration keeps the choices and proposes the next code.
        panel.start();
        QCOMPARE(form.code->text(), QStringLiteral("32"));
        QVERIFY(form.first->text().isEmpty() && form.age->text().isEmpty());
        QCOMPARE(form.sex->currentIndex(), 1);
        QCOMPARE(form.group->currentText(), QStringLiteral("C"));
        QCOMPARE(form.education->currentIndex(), 1);
    }

    void failedWriteIsReportedAndNothingIsHalfSaved() {
        AppFixture f;
        // The B2 row cannot be written: the IDE and Answer rows must not stay behind.
        f.exec(data::DbFile::Main, QStringLiteral("CREATE TRIGGER no_b2 BEFORE INSERT ON B2 "
                                                  "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
        RegistrationPanel panel(f.store());
        QSignalSpy closed(&panel, &RegistrationPanel::closed);
        panel.start();
        Form(&panel).fillValid(QStringLiteral("8"));
        QVERIFY(!panel.save());
        QCOMPARE(Dialogs::recorded().size(), size_t(1));
        // A failed write is reported as a "message", not as a self-closing "notice".
        QCOMPARE(Dialogs::recorded()[0].what, QStringLiteral("message"));
        // Only the start of the text is compared, so anything the panel appends after it is not
        // checked.
        QVERIFY(Dialogs::recorded()[0].text.startsWith(u8(text::kRegistrationNotSaved)));
        // Zero rows in IDE and Answer mean the earlier writes were undone along with the failed
        // one.
        QCOMPARE(f.rowCount(QStringLiteral("IDE")), 0);
        QCOMPARE(f.rowCount(QStringLiteral("Answer")), 0);
        QCOMPARE(closed.count(), 0);
        QVERIFY(panel.isPending());
    }

    void codeLabelFollowsTheSettingsWord() {
        AppFixture f;
        RegistrationPanel panel(f.store());
        panel.setCodeLabel(QStringLiteral("شماره پرونده"));
        // The panel shows the given word followed by a colon.
        QCOMPARE(child<QLabel>(&panel, "LblCode")->text(), QStringLiteral("شماره پرونده:"));
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because a Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(RegistrationTest)
#include "test_app_registration.moc"
