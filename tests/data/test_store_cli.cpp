// zemtal2-cli on the store, run as a process: registration with its checks, client show,
// answers set/get, score --code against score, export, and date.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

#include "common/clirun.h"
#include "common/csvrows.h"
#include "data/datafolder.h"
#include "data/storetexts.h"
#include "data/utf8.h"

using namespace zemtal::data;
using zemtal::u8;

namespace {

using Run = zemtal::testing::CliRun;

// Runs the command-line tool with args against dataDir and returns its exit code, standard output
// and standard error.
Run cli(const QStringList& args, const QString& dataDir) {
    return zemtal::testing::runCli(args, dataDir);
}

// A null code leaves out --code so the tool proposes one; an empty but non-null code still passes
// --code with an empty value, which the "code empty" row relies on.
QStringList registration(const QString& code, const QString& age = "30", const QString& education = "3") {
    QStringList a{"client",      "add", "--first", "Ali", "--last",      "Rahimi",
                  "--sex",       "M",   "--age",   age,   "--marital",   "1",
                  "--inpatient", "0",   "--group", "C",   "--education", education};
    if (!code.isNull()) a << "--code" << code;
    return a;
}

// The database file's own check, on every database file of the folder.
QString integrity(const QString& path) {
    // The connection has its own name, and the inner scope destroys db and the query before
    // removeDatabase, so no live handle to the connection remains when it is removed.
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "integrity");
        db.setDatabaseName(path);
        if (!db.open()) return "cannot open";
        QSqlQuery q(db);
        result = q.exec("PRAGMA integrity_check") && q.next() ? q.value(0).toString() : q.lastError().text();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("integrity");
    return result;
}

QString answersText() {
    QString a;
    // 175 answers: multiples of 11 give '0', other multiples of 3 give '2', the rest '1'; so n = 1
    // gives '1', n = 3 gives '2', and n = 33 gives '0' because 11 is tested first.
    for (int n = 1; n <= 175; ++n) a += n % 11 == 0 ? '0' : (n % 3 == 0 ? '2' : '1');
    return a;
}

} // namespace

class TestStoreCli : public QObject {
    Q_OBJECT
private slots:
    void registerShowAndAnswer();
    void registrationRefusals_data();
    void registrationRefusals();
    void badAnswersChangeNothing_data();
    void badAnswersChangeNothing();
    void scoreByCodeMatchesScore();
    void exportRows();
    void exportWithMissingAnswerRows();
    void damagedDatabaseRefused();
    void dates_data();
    void dates();
    void storeOutputThatCannotBeWrittenFails_data();
    void storeOutputThatCannotBeWrittenFails();
    void simultaneousRegistrationsGetTheirOwnCodes();
    void killedWritersLeaveAWorkingStore();
    void filesWrittenArePrivate();
};

void TestStoreCli::registerShowAndAnswer() {
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    Run r = cli(registration(QString()), dir);
    QCOMPARE(r.exitCode, 0);
    // Without --code a fresh folder proposes 1, then 2 on the next registration.
    QCOMPARE(r.out, QByteArray("1\n")); // the first proposed code
    // First start seeded the data folder.
    for (const char* name : {kMainDatabaseFile, kSettingsDatabaseFile, kAuxiliaryDatabaseFile,
                             kInterpretationDatabaseFile, kExchangeDatabaseFile, kSkinListFile})
        QVERIFY2(QFile::exists(dir + "/" + name), name);
    QVERIFY(QFile::exists(dir + "/inventory/DEMO"));
    QCOMPARE(cli(registration(QString()), dir).out, QByteArray("2\n"));
    // Quotes and a percent sign must pass through unharmed, and "012" and "12" register as two
    // different codes.
    for (const QString& code : {QString("O'Neil \"x\" 50%"), QString("012"), QString("12")})
        QCOMPARE(cli(registration(code), dir).exitCode, 0);

    r = cli({"client", "show", "O'Neil \"x\" 50%"}, dir);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject shown = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(shown.value("Code").toString(), QString("O'Neil \"x\" 50%"));
    // Stored numbers come back as label texts: sex M is the first entry, marital 1, education 3
    // and inpatient 0 index their lists.
    QCOMPARE(shown.value("Geschlecht").toString(), u8(text::kSexes[0]));
    QCOMPARE(shown.value("Heiraten").toString(), u8(text::kMaritalStatuses[1]));
    QCOMPARE(shown.value("Bildung").toString(), u8(text::kEducations[3]));
    QCOMPARE(shown.value("admition").toString(), u8(text::kInpatientStatuses[0]));
    QCOMPARE(shown.value("Group").toString(), QString("C"));
    // The date shown has a 13xx or 14xx year in the same yyyy/mm/dd form that the date command
    // prints as form 0.
    QVERIFY(
        QRegularExpression("^1[34]\\d\\d/\\d\\d/\\d\\d$").match(shown.value("Datum").toString()).hasMatch());

    // A client with no answers set reads back as 175 zeros.
    QCOMPARE(cli({"answers", "get", "12"}, dir).out, QByteArray(175, '0') + "\n");
    QCOMPARE(cli({"answers", "set", "12", answersText()}, dir).exitCode, 0);
    QCOMPARE(cli({"answers", "get", "12"}, dir).out, answersText().toLatin1() + "\n");
    QCOMPARE(cli({"answers", "get", "012"}, dir).out, QByteArray(175, '0') + "\n"); // a different client
    // An unregistered code fails with exit 1 and is named in the error; setting its answers fails
    // too.
    r = cli({"client", "show", "13"}, dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("13"));
    QCOMPARE(cli({"answers", "set", "13", answersText()}, dir).exitCode, 1);
}

// Refusals from the registration checks exit 2 with their message text; options or values the tool
// does not accept exit 1 and name the option.
void TestStoreCli::registrationRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("code taken") << registration("1") << 2 << u8(text::kCodeTaken);
    // With the code taken and the age too low, the taken code is what is reported.
    QTest::newRow("code taken, age 17") << registration("1", "17") << 2 << u8(text::kCodeTaken);
    QTest::newRow("age 17") << registration("5", "17") << 2 << u8(text::kAgeTooLow);
    // The age holds a letter O in place of a zero.
    QTest::newRow("age not a number") << registration("5", "3O") << 2 << u8(text::kDigitsOnly);
    QTest::newRow("education first entry") << registration("5", "30", "0") << 2 << u8(text::kEducationTooLow);
    QTest::newRow("first name missing")
        << (QStringList{"client", "add", "--code", "5"}) << 2 << u8(text::kFirstNameEmpty);
    QTest::newRow("code empty") << registration("") << 2 << u8(text::kCodeEmpty);
    QTest::newRow("sex outside its list") << registration("5") + QStringList{"--sex", "X"} << 1 << "--sex";
    QTest::newRow("group outside its list")
        << registration("5") + QStringList{"--group", "H"} << 1 << "--group";
    QTest::newRow("unknown option") << registration("5") + QStringList{"--colour", "red"} << 1 << "--colour";
}

// The folder already holds client 1, so the "code taken" rows have a code to collide with; any
// refusal prints nothing on standard output and leaves code 5 unregistered.
void TestStoreCli::registrationRefusals() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    const Run r = cli(args, dir);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(cli({"client", "show", "5"}, dir).exitCode, 1); // nothing registered
}

// Each row breaks one rule: a length other than 175, a digit 3, or a blank.
void TestStoreCli::badAnswersChangeNothing_data() {
    QTest::addColumn<QString>("answers");
    QTest::newRow("174 characters") << answersText().left(174);
    QTest::newRow("176 characters") << answersText() + "1";
    // Keeps the length at 175 and puts a 3 in place of the 101st answer.
    QTest::newRow("a 3") << answersText().left(100) + "3" + answersText().mid(101);
    QTest::newRow("a blank") << answersText().left(174) + " ";
}

void TestStoreCli::badAnswersChangeNothing() {
    QFETCH(QString, answers);
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    const Run r = cli({"answers", "set", "1", answers}, dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    // After the refusal, the stored answers are still the untouched 175 zeros.
    QCOMPARE(cli({"answers", "get", "1"}, dir).out, QByteArray(175, '0') + "\n");
}

void TestStoreCli::scoreByCodeMatchesScore() {
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("7"), dir).exitCode, 0);
    QCOMPARE(cli({"answers", "set", "7", answersText()}, dir).exitCode, 0);
    const Run stored = cli({"score", "--code", "7"}, dir);
    QCOMPARE(stored.exitCode, 0);
    // The same client given as JSON to score.
    QString json = "{\"sex\": \"M\", \"inpatient\": \"0\", \"answers\": [";
    const QString a = answersText();
    for (int i = 0; i < 175; ++i)
        json += QString(i ? ", \"%1\"" : "\"%1\"").arg(a[i] == '0' ? QString() : QString(a[i]));
    json += "]}";
    const QString input = temp.path() + "/client.json";
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json.toUtf8());
    f.close();
    const Run given = cli({"score", input}, dir);
    QCOMPARE(given.exitCode, 0);
    const QJsonObject s = QJsonDocument::fromJson(stored.out).object();
    const QJsonObject g = QJsonDocument::fromJson(given.out).object();
    QVERIFY(!s.isEmpty());
    QCOMPARE(s.value("messages"), g.value("messages"));
    QCOMPARE(s.value("verdict"), g.value("verdict"));
    const QJsonObject sf = s.value("fields").toObject(), gf = g.value("fields").toObject();
    // All 25 BRNN fields must be filled and equal before the whole field objects are compared.
    for (int i = 0; i < 25; ++i) {
        const QString name = QString("BRNN(%1)").arg(i);
        QVERIFY(!sf.value(name).toString().isEmpty());
        QCOMPARE(sf.value(name), gf.value(name));
    }
    QCOMPARE(sf, gf);
    // A code with no client is refused.
    QCOMPARE(cli({"score", "--code", "8"}, dir).exitCode, 1);
}

void TestStoreCli::exportRows() {
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    QStringList awkward = registration("2");
    // A last name with a comma, quotes and a line break checks the CSV quoting of the export.
    awkward[awkward.indexOf("Rahimi")] = "Rahimi, \"Jr\"\nline";
    QCOMPARE(cli(awkward, dir).exitCode, 0);
    QCOMPARE(cli({"answers", "set", "2", answersText()}, dir).exitCode, 0);
    const QString out = temp.path() + "/all.csv";
    const Run r = cli({"export", "-o", out}, dir);
    QCOMPARE(r.exitCode, 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    QVERIFY(zemtal::testing::readCsvRows(f.readAll(), rows));
    QCOMPARE(rows.size(), 3);
    const QStringList header = rows[0];
    // 11 client columns, 175 answer columns, 25 BRNN columns and Status make 212; answer n sits at
    // column 10 + n, so header[11] is "1", header[185] is "175" and BRNN(0) is at 186.
    QCOMPARE(header.size(), 11 + 175 + 25 + 1);
    QCOMPARE(header.mid(0, 3), (QStringList{"Code", "FName", "LName"}));
    QCOMPARE(header[11], QString("1"));
    QCOMPARE(header[185], QString("175"));
    QCOMPARE(header[186], QString("BRNN(0)"));
    QCOMPARE(header.last(), QString("Status"));
    QCOMPARE(rows[1][0], QString("1"));
    QCOMPARE(rows[2][2], QString("Rahimi, \"Jr\"\nline"));
    QString answers;
    // Unanswered cells are empty in the export and are read back as '0'.
    for (int n = 1; n <= 175; ++n) answers += rows[2][10 + n].isEmpty() ? QString("0") : rows[2][10 + n];
    QCOMPARE(answers, answersText());
    // The final row is the one score --code prints.
    const QJsonObject scored = QJsonDocument::fromJson(cli({"score", "--code", "2"}, dir).out).object();
    for (int i = 0; i < 25; ++i)
        QCOMPARE(rows[2][186 + i],
                 scored.value("fields").toObject().value(QString("BRNN(%1)").arg(i)).toString());
    QCOMPARE(rows[2].last(), scored.value("verdict").toString());
    // To standard output as well.
    QCOMPARE(cli({"export"}, dir).out, [&] {
        QFile g(out);
        g.open(QIODevice::ReadOnly);
        return g.readAll();
    }());
}

namespace {
// Runs fixture SQL on a database file.
void execOn(const QString& path, const QStringList& statements) {
    {
        // Any failing statement stops the whole test run through qFatal, since the fixture cannot
        // be trusted to be in place after that.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        if (!db.open()) qFatal("cannot open %s", qPrintable(path));
        QSqlQuery q(db);
        for (const QString& sql : statements)
            if (!q.exec(sql)) qFatal("fixture SQL failed: %s", qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}
} // namespace

// Clients whose answer rows are missing or stored out of order: one row each, in the order
// of registration, with the answers of their own rows (empty where a row is missing) and
// the final row that score --code gives.
void TestStoreCli::exportWithMissingAnswerRows() {
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    for (const char* code : {"1", "2", "3", "4"}) {
        QCOMPARE(cli(registration(code), dir).exitCode, 0);
        QCOMPARE(cli({"answers", "set", code, answersText()}, dir).exitCode, 0);
    }
    // From the expected answers, Answer holds answers 1 to 100 and B2 holds 101 to 175: client 1
    // gets an Answer row with only answer 1 set to 2, client 2 loses its Answer row, client 3 gets
    // a B2 row with only answer 101 set to 2, and client 4 is untouched.
    execOn(dir + "/" + kMainDatabaseFile,
           {"DELETE FROM Answer WHERE Code = '2'", "DELETE FROM B2 WHERE Code = '3'",
            "INSERT INTO B2 (Code, \"101\") VALUES ('3', '2')", "DELETE FROM Answer WHERE Code = '1'",
            "INSERT INTO Answer (Code, \"1\") VALUES ('1', '2')"});
    const Run r = cli({"export"}, dir);
    QCOMPARE(r.exitCode, 0);
    QList<QStringList> rows;
    QVERIFY(zemtal::testing::readCsvRows(r.out, rows));
    QCOMPARE(rows.size(), 5);
    QStringList codes;
    for (const QStringList& row : rows.mid(1)) codes << row[0];
    // Rows follow the order of registration even though some answer rows were inserted later.
    QCOMPARE(codes, (QStringList{"1", "2", "3", "4"}));
    const auto answers = [](const QStringList& row) {
        QString a;
        for (int n = 1; n <= 175; ++n) a += row[10 + n].isEmpty() ? QString("0") : row[10 + n];
        return a;
    };
    const QString full = answersText();
    // Client 1: "2" and 99 zeros from the new Answer row, then its own answers 101 to 175.
    QCOMPARE(answers(rows[1]), "2" + QString(99, '0') + full.mid(100));
    QCOMPARE(answers(rows[2]), QString(100, '0') + full.mid(100));
    QCOMPARE(answers(rows[3]), full.left(100) + "2" + QString(74, '0'));
    QCOMPARE(answers(rows[4]), full);
    // For each client, BRNN and Status must equal what score --code prints, so rows with missing
    // parts are scored the same way in both places.
    for (int c = 1; c <= 4; ++c) {
        const QJsonObject scored =
            QJsonDocument::fromJson(cli({"score", "--code", QString::number(c)}, dir).out).object();
        for (int i = 0; i < 25; ++i)
            QCOMPARE(rows[c][186 + i],
                     scored.value("fields").toObject().value(QString("BRNN(%1)").arg(i)).toString());
        QCOMPARE(rows[c].last(), scored.value("verdict").toString());
    }
}

void TestStoreCli::damagedDatabaseRefused() {
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    QFile main(dir + "/" + kMainDatabaseFile);
    // Overwrites the main database with bytes that are not a database.
    QVERIFY(main.open(QIODevice::WriteOnly | QIODevice::Truncate));
    main.write("damaged");
    main.close();
    const Run r = cli({"client", "show", "1"}, dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(kMainDatabaseFile), qPrintable(r.err));
    // Registration is refused as well, and the file keeps its damaged bytes; it is neither rebuilt
    // nor overwritten.
    QCOMPARE(cli(registration("2"), dir).exitCode, 1);
    QFile again(dir + "/" + kMainDatabaseFile);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("damaged"));
}

void TestStoreCli::dates_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    const QString mordad = u8(text::kMonthNames[4]);
    // Form 0 is the default, several dates print one per line, and 1953-03-21 maps to 1332/01/01.
    QTest::newRow("form 0, several") << QStringList{"date", "1953-03-21", "2021-03-20", "2021-03-21"} << 0
                                     << "1332/01/01\n1399/12/30\n1400/01/01\n";
    QTest::newRow("form 1") << QStringList{"date", "2020-07-28", "--form", "1"} << 0
                            << "7 " + mordad + " 1399\n";
    // --form is accepted before or after the date, and as --form=4; form 4 prints month and day
    // without zero padding.
    QTest::newRow("form 3") << QStringList{"date", "--form", "3", "2020-07-28"} << 0
                            << u8(text::kWeekdayNames[2]) + " 7 " + mordad + " 1399\n";
    QTest::newRow("form 4") << QStringList{"date", "2020-07-28", "--form=4"} << 0 << "1399.5.7\n";
    // The day before is refused, as are an impossible day and a form number of 5.
    QTest::newRow("before the epoch") << QStringList{"date", "1953-03-20"} << 1 << QString();
    QTest::newRow("not a date") << QStringList{"date", "2021-02-30"} << 1 << QString();
    QTest::newRow("form 5") << QStringList{"date", "2020-07-28", "--form", "5"} << 1 << QString();
}

void TestStoreCli::dates() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    // The date command is given a null data folder.
    const Run r = cli(args, QString());
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(QString::fromUtf8(r.out), out);
}

// Each of these commands writes its result to standard output.
void TestStoreCli::storeOutputThatCannotBeWrittenFails_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("client show") << QStringList{"client", "show", "1"};
    QTest::newRow("export") << QStringList{"export"};
    QTest::newRow("answers get") << QStringList{"answers", "get", "1"};
    QTest::newRow("score --code") << QStringList{"score", "--code", "1"};
}

// Output that cannot be written (standard output on a full disk) is a failure.
void TestStoreCli::storeOutputThatCannotBeWrittenFails() {
    QFETCH(QStringList, args);
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    // The process is started directly so that standard output can be sent to /dev/full, where each
    // write fails with no space left; a silent exit 0 would let the loss pass unnoticed.
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("ZEMTAL2_DEMO_DIR", ZEMTAL2_TEST_DEMO_DIR);
    p.setProcessEnvironment(e);
    p.setStandardOutputFile("/dev/full");
    p.start(ZEMTAL2_CLI, args + QStringList{"--data-dir", dir});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // Either wording of the failure is accepted.
    QVERIFY2(err.contains("could not be written") || err.contains("cannot be written"), qPrintable(err));
}

// Two programs registering at once with proposed codes: every registration succeeds and
// every client has a code of its own.
void TestStoreCli::simultaneousRegistrationsGetTheirOwnCodes() {
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    // Each round starts two registrations before waiting on either, so the two run at the same
    // time.
    constexpr int kEach = 12;
    QList<QByteArray> codes;
    int failures = 0;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("ZEMTAL2_DEMO_DIR", ZEMTAL2_TEST_DEMO_DIR);
    for (int i = 0; i < kEach; ++i) {
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessEnvironment(e);
            p->start(ZEMTAL2_CLI, registration(QString()) + QStringList{"--data-dir", dir});
        }
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(60000));
            if (p->exitCode() != 0) {
                ++failures;
                qWarning("%s", p->readAllStandardError().constData());
            }
            // Standard output of a registration is the code it was given.
            codes << p->readAllStandardOutput().trimmed();
        }
    }
    QCOMPARE(failures, 0);
    // 2 × 12 = 24 distinct codes are needed, one per registration.
    QCOMPARE(QSet<QByteArray>(codes.begin(), codes.end()).size(), 2 * kEach);
    // Counting lines works here because the registered names hold no line break.
    const QStringList rows = QString::fromUtf8(cli({"export"}, dir).out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 1 + 1 + 2 * kEach); // header, client 1, the others
}

// Writers killed at random moments of a registration (ZEMTAL2_KILL_ROUNDS rounds; a few
// dozen by default): after each, the next commands work, and at the end every database
// file passes its integrity check and no code is shared.
void TestStoreCli::killedWritersLeaveAWorkingStore() {
    // Without ZEMTAL2_KILL_ROUNDS the test runs 24 rounds.
    const int rounds = qEnvironmentVariableIsSet("ZEMTAL2_KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("ZEMTAL2_KILL_ROUNDS")
                           : 24;
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("ZEMTAL2_DEMO_DIR", ZEMTAL2_TEST_DEMO_DIR);
    // A fixed seed makes the sequence of delays the same on each run.
    QRandomGenerator random(20240517);
    int killed = 0, journalsLeft = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess victim;
        victim.setProcessEnvironment(e);
        victim.start(ZEMTAL2_CLI, registration(QString()) + QStringList{"--data-dir", dir});
        QVERIFY(victim.waitForStarted());
        // Waits 5 to 90 ms, then kills the writer if it is still running; writers that had already
        // finished are not counted as killed.
        QThread::usleep(random.bounded(5000, 90000));
        if (victim.state() == QProcess::Running) {
            ::kill(pid_t(victim.processId()), SIGKILL);
            ++killed;
        }
        QVERIFY(victim.waitForFinished(60000));
        // A non-empty "-journal" file beside the main database is counted only for the summary
        // line.
        if (QFileInfo(dir + "/" + kMainDatabaseFile + "-journal").size() > 0) ++journalsLeft;
        // A fresh registration with a code of its own must succeed right after each kill, and the
        // new client must be found.
        const Run added = cli(registration(QString("after-%1").arg(round)), dir);
        QVERIFY2(added.exitCode == 0, qPrintable(QString("round %1: %2").arg(round).arg(added.err)));
        QCOMPARE(cli({"client", "show", QString("after-%1").arg(round)}, dir).exitCode, 0);
    }
    qInfo("%d rounds, %d writers killed, %d left a journal behind", rounds, killed, journalsLeft);
    // The five database files are checked; the skin list is not a database.
    for (const char* name : {kMainDatabaseFile, kSettingsDatabaseFile, kAuxiliaryDatabaseFile,
                             kInterpretationDatabaseFile, kExchangeDatabaseFile})
        QCOMPARE(integrity(dir + "/" + name), QString("ok"));
    const Run exported = cli({"export"}, dir);
    QCOMPARE(exported.exitCode, 0);
    QStringList codes;
    // The code is the first CSV field, which works here because no code holds a comma.
    for (const QString& line : QString::fromUtf8(exported.out).split('\n', Qt::SkipEmptyParts).mid(1))
        codes << line.section(',', 0, 0);
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

// With the usual umask the command-line tool leaves nothing readable by other accounts:
// the data folder it seeds, the files it writes (-o of export and batch), and a database
// an older version left readable is tightened with a note, once.
void TestStoreCli::filesWrittenArePrivate() {
    // Under umask 022 files would normally be readable by others, so the 0600 and 0700 modes
    // checked below must come from the tool itself.
    const mode_t saved = ::umask(022); // the children inherit it
    // Returns the permission bits, or -1 when stat fails; -1 has the 077 bits set, so a missing
    // path is listed as open.
    auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    QTemporaryDir temp;
    const QString dir = temp.path() + "/data";
    QCOMPARE(cli(registration("1"), dir).exitCode, 0);
    QCOMPARE(cli({"answers", "set", "1", answersText()}, dir).exitCode, 0);
    const QString exported = temp.path() + "/export.csv";
    QCOMPARE(cli({"export", "-o", exported}, dir).exitCode, 0);
    QCOMPARE(modeOf(exported), 0600);
    QFile csv(temp.path() + "/in.csv");
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Batch input: code, sex and inpatient, then columns 1 to 175, with one client answering 1
    // everywhere.
    QStringList header{"code", "sex", "inpatient"};
    QStringList row{"7", "M", "0"};
    for (int n = 1; n <= 175; ++n) {
        header << QString::number(n);
        row << "1";
    }
    csv.write((header.join(',') + "\n" + row.join(',') + "\n").toUtf8());
    csv.close();
    const QString scored = temp.path() + "/scored.csv";
    QCOMPARE(cli({"batch", "--inventory", QString(ZEMTAL2_TEST_DEMO_DIR), csv.fileName(), "-o", scored}, dir)
                 .exitCode,
             0);
    QCOMPARE(modeOf(scored), 0600);
    QStringList open;
    // Every entry under the folder is checked, hidden ones and subfolders included, together with
    // the folder itself; any group or other bit marks the path as open.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    if (modeOf(dir) & 077) open << dir;
    while (it.hasNext()) {
        const QString path = it.next();
        if (modeOf(path) & 077) open << path;
    }
    QVERIFY2(open.isEmpty(), qPrintable(open.join('\n')));

    const QString main = dir + "/" + kMainDatabaseFile;
    // Loosens the main database and the folder as an older version might have left them; the next
    // command tightens both and names the file in a note.
    QVERIFY(::chmod(QFile::encodeName(main).constData(), 0644) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
    Run r = cli({"client", "show", "1"}, dir);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("note:") && r.err.contains(QDir::toNativeSeparators(main)), qPrintable(r.err));
    QCOMPARE(modeOf(main), 0600);
    QCOMPARE(modeOf(dir), 0700);
    // The second run finds nothing to tighten and writes nothing to standard error, so the note
    // appears once.
    r = cli({"client", "show", "1"}, dir);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    ::umask(saved);
}

QTEST_GUILESS_MAIN(TestStoreCli)
#include "test_store_cli.moc"
