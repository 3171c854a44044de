// The contract of zemtal2-cli, run as a process: what score prints for a client (every
// field as the engine computes it, the messages in order, the verdict), the refusal, the
// errors for input that is not a client, --jsonl, batch with skipped rows, the default
// inventory folder, check-inventory and --help.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <string>

#include "data/utf8.h"
#include "scoring/catalogue.h"
#include "scoring/engine.h"

using namespace zemtal;

namespace {

// The demo inventory folder, built from the source folder path given at compile time.
const QString kDemo = QStringLiteral(ZEMTAL2_SOURCE_DIR "/inventory/demo");

// The result of one CLI process. out stays raw bytes so JSON lines and CSV can be compared byte
// for byte, and err is decoded as UTF-8 for text searches.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QString err;
};

// Starts the CLI, writes all the input and closes stdin so the program sees end of input, then
// waits up to 60 seconds. Failing to start or to finish aborts the whole test run through qFatal.
Run runCli(const QStringList& args, const QByteArray& input = {}, const QProcessEnvironment& env = {}) {
    QProcess p;
    QProcessEnvironment e = env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env;
    // Without an explicit environment, the system environment is used with the data folder pointed
    // at a path that does not exist, so a user's own data folder cannot change results. An
    // explicit environment is passed unchanged.
    if (env.isEmpty()) e.insert("ZEMTAL2_DATA_DIR", "/nonexistent/zemtal2-test-data");
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(ZEMTAL2_CLI), args);
    if (!p.waitForStarted()) qFatal("cannot start zemtal2-cli");
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) qFatal("zemtal2-cli did not finish");
    return {p.exitCode(), p.exitStatus(), p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError())};
}

QJsonObject parseObject(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A parse failure only warns and then returns an empty object, so the following comparisons
    // fail on their values instead of the run stopping.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qWarning("not a JSON object (%s): %s", qPrintable(error.errorString()), text.left(300).constData());
    return doc.object();
}

QStringList demoAnswers() {
    QFile f(kDemo + "/sample-client.json");
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read sample-client.json");
    QStringList answers;
    // Each element of the sample client's "answers" array becomes a string; a non-string element
    // would become an empty string.
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object().value("answers").toArray())
        answers << v.toString();
    return answers;
}

// Answer patterns: the sample client, with a few items left empty, mostly true, all
// true, all false, none answered.
QStringList answersFor(const QString& pattern) {
    if (pattern == "sample") return demoAnswers();
    if (pattern == "gaps") {
        QStringList a = demoAnswers();
        // Indices 4, 9 and 174 are items 5, 10 and 175, left unanswered.
        a[4] = "";
        a[9] = "";
        a[174] = "";
        return a;
    }
    if (pattern == "high-D") {
        // Every item true except a few: D far above 85, every adjustment working.
        QStringList a(kItems, "1");
        // Indices 0, 9, 18 up to 171 are set to "2", so 20 of the items are false and the rest are
        // "1".
        for (int i = 0; i < kItems; i += 9) a[i] = "2";
        return a;
    }
    // "all-true" gives every item "1" and "none" gives every item "". Every other pattern name,
    // such as "all-false", gives every item "2".
    QStringList a(kItems, pattern == "all-true" ? "1" : pattern == "none" ? "" : "2");
    return a;
}

QByteArray clientJson(const QString& sex, const QString& inpatient, const QStringList& answers) {
    QJsonObject o;
    o["sex"] = sex;
    o["inpatient"] = inpatient;
    o["answers"] = QJsonArray::fromStringList(answers);
    // The compact form keeps one client on one line, which the --jsonl runs depend on.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

const Inventory& demoInventory() {
    // The demo inventory is loaded once per test process. A refused inventory aborts the run with
    // the loader's error.
    static const Inventory inv = [] {
        InventoryLoad load = loadInventory(kDemo.toStdString());
        if (!load.inventory) qFatal("demo inventory: %s", load.error.c_str());
        return *load.inventory;
    }();
    return inv;
}

struct EngineRun {
    ScoreSheet sheet;
    MessageList messages;
    QuickScoreResult result;
};

// The reference result: the same client scored in this process by quickScore, to be compared field
// by field with the CLI's output. answers needs at least kItems entries, and item n takes
// answers[n - 1].
EngineRun scoreInProcess(const std::string& sex, const std::string& inpatient, const QStringList& answers) {
    EngineRun r;
    r.sheet.client.sex = sex;
    r.sheet.client.admition = inpatient;
    for (int n = 1; n <= kItems; ++n) r.sheet.answer(n) = answers[n - 1].toStdString();
    r.result = quickScore(r.sheet, demoInventory(), r.messages);
    return r;
}

QString verdictName(Verdict v) {
    // Any verdict other than Valid and InvalidLow is named "invalid-high".
    return v == Verdict::Valid ? "valid" : v == Verdict::InvalidLow ? "invalid-low" : "invalid-high";
}

QString status(int i) {
    // The text of the inpatient status at position i, as the CLI is expected to store it for the
    // digit i.
    return u8(kInpatientStatuses[i]);
}

// A folder holding a copy of the demo's scoring files.
void copyDemoTo(const QString& dir) {
    // mkpath creates every missing parent, so a nested inventory folder can be built under a fake
    // home folder.
    QDir().mkpath(dir);
    // Only these four files are copied, so each test folder holds the scoring files and the DEMO
    // marker but not the sample client.
    for (const char* name : {"item_key.csv", "br_tables.csv", "disclosure_br.csv", "DEMO"})
        if (!QFile::copy(kDemo + "/" + name, dir + "/" + name)) qFatal("cannot copy %s", name);
}

QString batchHeader() {
    QString h = "code,sex,inpatient";
    // The input header: code, sex, inpatient, then one column per item, 178 columns in all when
    // kItems is 175.
    for (int n = 1; n <= kItems; ++n) h += "," + QString::number(n);
    return h;
}

QString batchRow(const QString& code, const QString& sex, const QString& inpatient,
                 const QStringList& answers) {
    // Fields are joined without quoting, so a caller that needs a quoted code passes it already
    // quoted.
    return code + "," + sex + "," + inpatient + "," + answers.join(",");
}

// A batch input that exercises every path of the row loop, long enough for several chunks
// of the default size: CRLF line ends, skipped rows of every kind (column count, empty
// code, empty inpatient status, quote inside an unquoted field, text after a closing
// quote, a quote left open at the end), warnings, blank lines and codes holding a comma
// or a line break.
QByteArray mixedBatchInput() {
    QStringList lines{batchHeader()};
    const QStringList sample = demoAnswers();
    // Builds 2600 data rows after the header, enough to span several chunks of the default size.
    for (int r = 0; r < 2600; ++r) {
        QStringList a(kItems);
        for (int n = 0; n < kItems; ++n) {
            // x runs from 0 to 22. A 0 leaves the item empty, 1 to 10 make it "1" and 11 to 22
            // make it "2", so the answer pattern differs from row to row.
            const int x = (r * 131 + n * 71 + (r * n) % 17) % 23;
            a[n] = x == 0 ? "" : x < 11 ? "1" : "2";
        }
        const QString code = "R" + QString::number(r);
        const QString sex = r % 2 ? "M" : "F";
        const QString inpatient = QString::number(r % 5);
        // The first matching case wins. Row 5 gets an empty code, row 7 an empty inpatient status,
        // row 9 one answer too few, row 3 sex "X", row 4 status "9", row 6 answers of "3", and row
        // 11 a quoted code holding a comma and a line break.
        if (r % 211 == 5)
            lines << batchRow("", sex, inpatient, a);
        else if (r % 233 == 7)
            lines << batchRow(code, sex, "", a);
        else if (r % 257 == 9)
            lines << batchRow(code, sex, inpatient, a.mid(1));
        else if (r % 97 == 3)
            lines << batchRow(code, "X", inpatient, a);
        else if (r % 131 == 4)
            lines << batchRow(code, sex, "9", a);
        else if (r % 149 == 6)
            lines << batchRow(code, sex, inpatient,
                              QStringList(a).replaceInStrings(QRegularExpression("^2$"), "3"));
        else if (r == 1000)
            lines << batchRow("Q\"1", sex, inpatient, a);
        else if (r == 1001)
            lines << batchRow("\"Q2\"x", sex, inpatient, a);
        else if (r % 401 == 11)
            lines << batchRow("\"C,\n" + code + "\"", sex, inpatient, a);
        else
            lines << batchRow(code, sex, inpatient, r % 50 == 0 ? sample : a);
        if (r % 307 == 2) lines << "";
    }
    // The last row opens a quote that is never closed before the input ends.
    lines << batchRow("\"open", "M", "0", sample);
    // Every line ends with CRLF except the last, which has no line end at all.
    return lines.join("\r\n").toUtf8();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    // score prints every field of the sheet, Lblbi, the messages and the verdict exactly
    // as quick scoring in the engine leaves them.
    void scorePrintsTheQuickScoredSheet_data() {
        // sexGiven and inpatientGiven are sent to the CLI, while sex and inpatient are what the
        // engine must see after the CLI turns "M", "F" and status digits into texts.
        QTest::addColumn<QString>("sexGiven");
        QTest::addColumn<QString>("inpatientGiven");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("inpatient");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("sample man, texts")
            << u8(kSexMale) << status(0) << u8(kSexMale) << status(0) << "sample"
            << "valid";
        QTest::newRow("sample man, M and 0") << "M"
                                             << "0" << u8(kSexMale) << status(0) << "sample"
                                             << "valid";
        QTest::newRow("woman, F and 1") << "F"
                                        << "1" << u8(kSexFemale) << status(1) << "sample"
                                        << "valid";
        QTest::newRow("status 2 by position") << "M"
                                              << "2" << u8(kSexMale) << status(2) << "sample"
                                              << "valid";
        QTest::newRow("status 3 by position") << "F"
                                              << "3" << u8(kSexFemale) << status(3) << "high-D"
                                              << "invalid-high";
        QTest::newRow("status 4 by position") << "M"
                                              << "4" << u8(kSexMale) << status(4) << "sample"
                                              << "valid";
        QTest::newRow("unanswered items") << "M"
                                          << "0" << u8(kSexMale) << status(0) << "gaps"
                                          << "valid";
        QTest::newRow("all false") << "F"
                                   << "0" << u8(kSexFemale) << status(0) << "all-false"
                                   << "valid";
        QTest::newRow("nothing answered: invalid-low") << "F"
                                                       << "0" << u8(kSexFemale) << status(0) << "none"
                                                       << "invalid-low";
        QTest::newRow("all true: invalid-high") << "M"
                                                << "1" << u8(kSexMale) << status(1) << "all-true"
                                                << "invalid-high";
        QTest::newRow("empty sex") << ""
                                   << "0"
                                   << "" << status(0) << "sample"
                                   << "valid";
        // A sex and a status that are not recognised reach the sheet unchanged and are still
        // scored.
        QTest::newRow("other sex text, other status text") << "X"
                                                           << "7"
                                                           << "X"
                                                           << "7"
                                                           << "sample"
                                                           << "valid";
    }

    void scorePrintsTheQuickScoredSheet() {
        QFETCH(QString, sexGiven);
        QFETCH(QString, inpatientGiven);
        QFETCH(QString, sex);
        QFETCH(QString, inpatient);
        QFETCH(QString, answers);
        QFETCH(QString, verdict);
        const QStringList a = answersFor(answers);
        // Each data row starts its own CLI process with the client on stdin.
        const Run run = runCli({"score", "--inventory", kDemo}, clientJson(sexGiven, inpatientGiven, a));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QJsonObject out = parseObject(run.out);
        const EngineRun expected = scoreInProcess(sex.toStdString(), inpatient.toStdString(), a);

        const QJsonObject fields = out.value("fields").toObject();
        // One entry per sheet field, plus Lblbi, plus one Txt(n) per item.
        QCOMPARE(fields.size(), kFieldCount + 1 + kItems); // + Lblbi and Txt(1) ... Txt(175)
        for (int i = 0; i < kFieldCount; ++i) {
            const Field f = static_cast<Field>(i);
            const QString name = u8(fieldName(f));
            QVERIFY2(fields.contains(name), qPrintable("missing field " + name));
            QVERIFY2(fields.value(name).isString(), qPrintable(name + " is not a string"));
            // Every field is a JSON string equal to the engine's value for the same client.
            QCOMPARE(fields.value(name).toString(), u8(expected.sheet[f]));
        }
        QCOMPARE(fields.value("Lblbi").toString(), u8(expected.sheet.unanswered));
        for (int n = 1; n <= kItems; ++n)
            QCOMPARE(fields.value(QString("Txt(%1)").arg(n)).toString(), u8(expected.sheet.answer(n)));

        const QJsonArray messages = out.value("messages").toArray();
        // The CLI's messages match the engine's in number, order, title and text.
        QCOMPARE(messages.size(), qsizetype(expected.messages.messages.size()));
        for (int i = 0; i < messages.size(); ++i) {
            const QJsonObject m = messages[i].toObject();
            QCOMPARE(m.value("title").toString(), u8(expected.messages.messages[i].title));
            QCOMPARE(m.value("text").toString(), u8(expected.messages.messages[i].text));
        }
        QCOMPARE(out.value("verdict").toString(), verdict);
        // The verdict must equal both the row's expected name and the engine's own verdict.
        QCOMPARE(out.value("verdict").toString(), verdictName(expected.result.verdict));
    }

    // The messages a run with everything wrong shows, in order and to the byte.
    void scoreMessagesInOrder() {
        // Every item true except items 5 and 10, with an empty sex: the unanswered list, the
        // missing sex and the invalid result all appear.
        QStringList a(kItems, "1");
        a[4] = "";
        a[9] = "";
        const Run run = runCli({"score", "--inventory", kDemo}, clientJson("", "0", a));
        QCOMPARE(run.exitCode, 0);
        const QJsonArray m = parseObject(run.out).value("messages").toArray();
        QCOMPARE(m.size(), 4);
        auto title = [&](int i) { return m[i].toObject().value("title").toString(); };
        auto text = [&](int i) { return m[i].toObject().value("text").toString(); };
        QCOMPARE(title(0), u8(kMessageTitle));
        // The unanswered message lists the item numbers after a blank line, padded as " 5   10  ".
        QCOMPARE(text(0), u8(text::kUnansweredHead) + "\r\n\r\n 5   10  ");
        QCOMPARE(title(1), u8(kMessageTitle));
        QCOMPARE(text(1), u8(text::kSexMissing));
        QCOMPARE(title(2), u8(text::kInvalidHighTitle));
        QCOMPARE(text(2), u8(text::kReportInvalid));
        QCOMPARE(title(3), QString("ZEMTAL-II"));
        QCOMPARE(text(3), u8(text::kReportInvalid));
        // Lblbi holds the count of unanswered items, here 2.
        QCOMPARE(parseObject(run.out).value("fields").toObject().value("Lblbi").toString(), QString("2"));
    }

    void scoreRefusesAnEmptyInpatientStatus() {
        // An empty inpatient status is refused with exit status 2. There are no fields, only the
        // single missing-status message.
        const Run run = runCli({"score", "--inventory", kDemo}, clientJson("M", "", demoAnswers()));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 2);
        const QJsonObject out = parseObject(run.out);
        QCOMPARE(out.value("refused").toBool(), true);
        QVERIFY2(!out.contains("fields"), "a refused client was scored");
        const QJsonArray m = out.value("messages").toArray();
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0].toObject().value("title").toString(), u8(kMessageTitle));
        QCOMPARE(m[0].toObject().value("text").toString(), u8(text::kInpatientMissing));
    }

    void scoreRejectsWhatIsNotAClient_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("reason");
        // The sample answers as a compact JSON array, spliced into hand-written objects below.
        const QByteArray answers =
            QJsonDocument(QJsonArray::fromStringList(demoAnswers())).toJson(QJsonDocument::Compact);
        QTest::newRow("empty input") << QByteArray() << "not JSON";
        QTest::newRow("truncated JSON") << QByteArray("{\"sex\": \"M\", \"inpat") << "not JSON";
        QTest::newRow("an array") << QByteArray("[\"M\"]") << "expected a JSON object";
        QTest::newRow("missing answers")
            << QByteArray("{\"sex\":\"M\",\"inpatient\":\"0\"}") << "missing key \"answers\"";
        QTest::newRow("missing sex") << "{\"inpatient\":\"0\",\"answers\":" + answers + "}"
                                     << "missing key \"sex\"";
        QTest::newRow("missing inpatient") << "{\"sex\":\"M\",\"answers\":" + answers + "}"
                                           << "missing key \"inpatient\"";
        // Cutting at the last comma drops the final answer, and "]" closes the array, leaving 174
        // values.
        QTest::newRow("174 answers") << "{\"sex\":\"M\",\"inpatient\":\"0\",\"answers\":" +
                                            answers.left(answers.lastIndexOf(',')) + "]}"
                                     << "\"answers\" holds 174 values, expected 175";
        QTest::newRow("answers not an array")
            << QByteArray("{\"sex\":\"M\",\"inpatient\":\"0\",\"answers\":\"1\"}")
            << "\"answers\" is not an array";
        QByteArray numeric = answers;
        // Three bytes after the opening bracket are taken to be the first answer as a
        // one-character quoted string. They are replaced with the bare number 1.
        numeric.replace(1, 3, "1"); // the first answer becomes the number 1
        QTest::newRow("an answer as a number")
            << "{\"sex\":\"M\",\"inpatient\":\"0\",\"answers\":" + numeric + "}"
            << "answer 1 is not a string";
        QTest::newRow("sex as a number") << "{\"sex\":1,\"inpatient\":\"0\",\"answers\":" + answers + "}"
                                         << "\"sex\" is not a string";
        // The length is given explicitly because the bytes start with a NUL.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe{\x01", 5) << "not JSON";
    }

    void scoreRejectsWhatIsNotAClient() {
        QFETCH(QByteArray, input);
        QFETCH(QString, reason);
        const Run run = runCli({"score", "--inventory", kDemo}, input);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        // Input that is not a client exits with status 1, writes nothing to stdout and names the
        // reason on stderr.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.isEmpty(), run.out.constData());
        QVERIFY2(run.err.contains(reason), qPrintable("stderr: " + run.err));
    }

    // One line in, one line out; a refused and a broken line do not stop the run, and
    // every client starts from a fresh sheet.
    void jsonlLineByLine() {
        const QByteArray first = clientJson("M", "1", answersFor("high-D"));
        const QByteArray second = clientJson("F", "0", answersFor("sample"));
        // The lines in order are a scored client, a refused one ending in CRLF, broken JSON, an
        // object missing keys and a second scored client.
        QByteArray input = first + "\n" + clientJson("M", "", demoAnswers()) + "\r\n" + "{not json\n" +
                           "{\"sex\":\"M\"}\n" + second + "\n";
        const Run run = runCli({"score", "--jsonl", "--inventory", kDemo}, input);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        // Exit status 1 because two lines could not be read, even though one was only refused.
        QCOMPARE(run.exitCode, 1);
        const QList<QByteArray> lines = run.out.split('\n');
        // Five output lines for five input lines; the sixth element is the empty rest after the
        // last newline.
        QCOMPARE(lines.size(), 6); // five lines and the empty rest after the last newline
        QVERIFY(lines[5].isEmpty());
        for (int i = 0; i < 5; ++i) QVERIFY2(!lines[i].contains('\n'), "an object spans lines");

        const QJsonObject refused = parseObject(lines[1]);
        QCOMPARE(refused.value("refused").toBool(), true);
        QCOMPARE(refused.value("messages").toArray()[0].toObject().value("text").toString(),
                 u8(text::kInpatientMissing));
        QVERIFY(parseObject(lines[2]).value("error").toString().contains("not JSON"));
        // `{"sex":"M"}` lacks both inpatient and answers, and the error names inpatient.
        QVERIFY(parseObject(lines[3]).value("error").toString().contains("missing key \"inpatient\""));

        // The first and last lines equal single runs of the same clients.
        for (const auto& [line, client] : {std::pair{lines[0], first}, std::pair{lines[4], second}}) {
            const Run single = runCli({"score", "--inventory", kDemo}, client);
            QCOMPARE(parseObject(line), parseObject(single.out));
        }
    }

    void jsonlStatusWhenEveryLineScores() {
        const QByteArray input =
            clientJson("M", "0", demoAnswers()) + "\n" + clientJson("F", "2", demoAnswers());
        const Run run = runCli({"score", "--jsonl", "--inventory", kDemo}, input);
        QCOMPARE(run.exitCode, 0);
        // The input's last line has no newline, but each output object still ends with one.
        QCOMPARE(run.out.count('\n'), 2);
        const Run refused =
            runCli({"score", "--jsonl", "--inventory", kDemo}, clientJson("M", "", demoAnswers()));
        // A run whose only problem is a refusal exits with 2 rather than 1.
        QCOMPARE(refused.exitCode, 2);
    }

    // batch scores the good rows exactly as score does, reports each bad row with its
    // line number on stderr, and fails when any row was skipped.
    void batchSkipsMalformedRows() {
        QTemporaryDir tmp;
        const QStringList sample = demoAnswers();
        QStringList lines{batchHeader()};
        lines << batchRow("A1", "M", "0", sample)                                // line 2
              << batchRow("\"B,2\"", "F", "1", answersFor("gaps"))               // line 3
              << batchRow("C3", "M", "0", sample.mid(0, 174))                    // line 4
              << batchRow("", "M", "0", sample)                                  // line 5
              << batchRow("E5", "M", "", sample)                                 // line 6
              << batchRow("F6", u8(kSexFemale), status(3), answersFor("high-D")) // line 7
              << batchRow("G7", "M", "0", sample) + ",extra"                     // line 8
              << batchRow("\"H\n8\"", "M", "0", sample)                          // lines 9-10
              << batchRow("I9", "M", "", sample);                                // line 11
        QFile in(tmp.path() + "/in.csv");
        QVERIFY(in.open(QIODevice::WriteOnly));
        // Rows are joined with CRLF and the file ends with CRLF, while the quoted code keeps its
        // bare LF.
        in.write(lines.join("\r\n").toUtf8() + "\r\n");
        in.close();
        const QString outPath = tmp.path() + "/out.csv";
        const Run run = runCli({"batch", "--inventory", kDemo, tmp.path() + "/in.csv", "-o", outPath});
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        // Exit status 1 because rows were skipped, even though the others were scored and written.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("line 4: expected 178 columns, found 177"), qPrintable(run.err));
        QVERIFY2(run.err.contains("line 5: empty code"), qPrintable(run.err));
        QVERIFY2(run.err.contains("line 6: empty inpatient status"), qPrintable(run.err));
        QVERIFY2(run.err.contains("line 8: expected 178 columns, found 179"), qPrintable(run.err));
        QVERIFY2(run.err.contains("line 11: empty inpatient status"), qPrintable(run.err));
        QVERIFY2(!run.err.contains("line 2:") && !run.err.contains("line 3:") && !run.err.contains("line 7:"),
                 qPrintable(run.err));

        QFile out(outPath);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray all = out.readAll();
        // The quoted code "H\n8" is written back with its line break still inside the quotes.
        QVERIFY2(all.contains("\n\"H\n8\",valid,"), all.right(300).constData());
        const QList<QByteArray> rows = all.split('\n');
        // rows[1] to rows[3] are A1, B,2 and F6; the H8 row takes rows[4] and rows[5].
        QCOMPARE(rows.size(), 7); // header, four clients (one spans two lines), the empty rest
        QCOMPARE(
            rows[0],
            QByteArray(
                "code,verdict,unanswered,X_raw,X,V,Y,Z,1,2,3,4,5,6A,6B,7,8A,8B,S,C,P,A,H,N,D,B,T,SS,CC,PP"));
        struct Expect {
            QByteArray code;
            QByteArray client;
        };
        const Expect expected[] = {
            {"A1", clientJson("M", "0", sample)},
            {"\"B,2\"", clientJson("F", "1", answersFor("gaps"))},
            {"F6", clientJson(u8(kSexFemale), status(3), answersFor("high-D"))},
        };
        for (int i = 0; i < 3; ++i) {
            const Run single = runCli({"score", "--inventory", kDemo}, expected[i].client);
            const QJsonObject o = parseObject(single.out);
            const QJsonObject f = o.value("fields").toObject();
            // The expected row is rebuilt from a single score run. It takes the code as written in
            // the input, then Lblbi, Txtx with its spaces removed, TxtBRx and the final field of
            // each worksheet scale.
            QStringList want{QString::fromUtf8(expected[i].code), o.value("verdict").toString(),
                             f.value("Lblbi").toString(), f.value("Txtx").toString().remove(' '),
                             f.value("TxtBRx").toString()};
            for (int k = 0; k < kWorksheetScales; ++k)
                want << f.value(u8(fieldName(finalField(k)))).toString();
            // The code "B,2" stays quoted in the output because it holds a comma.
            QCOMPARE(QString::fromUtf8(rows[i + 1]), want.join(","));
        }
    }

    void batchFromStandardInputWithoutErrors() {
        // The blank line between the rows is skipped without any message.
        const QByteArray input = (batchHeader() + "\n" + batchRow("1", "M", "0", demoAnswers()) + "\n\n" +
                                  batchRow("2", "F", "4", demoAnswers()) + "\n")
                                     .toUtf8();
        const Run run = runCli({"batch", "--inventory", kDemo}, input);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.err.contains("line"), qPrintable(run.err));
        // Header plus two rows gives three newlines; the row with code 2 is the third line.
        QCOMPARE(run.out.count('\n'), 3);
        QVERIFY(run.out.split('\n')[2].startsWith("2,valid,0,"));
    }

    void batchRefusesAWrongHeader() {
        const Run run = runCli({"batch", "--inventory", kDemo},
                               ("code,sex,1,2\n" + batchRow("1", "M", "0", demoAnswers())).toUtf8());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("line 1: wrong header"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Any number of jobs, and chunk borders anywhere, give the bytes, messages and status
    // of one job: messages keep their line numbers and come out in input order.
    void batchJobsGiveTheSameResult_data() {
        QTest::addColumn<QString>("jobs");      // empty: the default, one per core
        QTest::addColumn<QString>("chunkRows"); // empty: the default chunk size
        QTest::newRow("2 jobs") << "2"
                                << "";
        QTest::newRow("4 jobs") << "4"
                                << "";
        QTest::newRow("8 jobs") << "8"
                                << "";
        QTest::newRow("default jobs") << ""
                                      << "";
        QTest::newRow("2 jobs, 1 row per chunk") << "2"
                                                 << "1";
        QTest::newRow("4 jobs, 3 rows per chunk") << "4"
                                                  << "3";
        QTest::newRow("8 jobs, 7 rows per chunk") << "8"
                                                  << "7";
        QTest::newRow("1 job, 3 rows per chunk") << "1"
                                                 << "3";
    }
    void batchJobsGiveTheSameResult() {
        QFETCH(QString, jobs);
        QFETCH(QString, chunkRows);
        // The input and the one-job reference run are built once, because they are static, and
        // every data row compares against them.
        static const QByteArray input = mixedBatchInput();
        static const Run one = runCli({"batch", "--inventory", kDemo, "--jobs", "1"}, input);
        // The input reaches every path: skipped rows, warnings, a quoted line break.
        QCOMPARE(one.exitCode, 1);
        for (const char* seen :
             {"line 12: expected 178 columns, found 177; row skipped", "empty code; row skipped",
              "empty inpatient status", "quote inside an unquoted field", "text after a closing quote",
              "unterminated quoted field", "line 6 (code R3): warning: sex \"X\"",
              "warning: inpatient status \"9\"", "warning: answers other than"})
            QVERIFY2(one.err.contains(seen), seen);
        // Row 11 comes out with its quoted comma and line break intact, whichever verdict it gets.
        QVERIFY(one.out.contains("\n\"C,\nR11\",valid,") || one.out.contains("\n\"C,\nR11\",invalid"));
        // More than 2000 output lines show that most rows were scored across the chunk borders.
        QVERIFY(one.out.count('\n') > 2000);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With an explicit environment runCli adds nothing, so the data folder redirect is set
        // here too.
        env.insert("ZEMTAL2_DATA_DIR", "/nonexistent/zemtal2-test-data");
        if (!chunkRows.isEmpty()) env.insert("ZEMTAL2_BATCH_CHUNK_ROWS", chunkRows);
        QStringList args{"batch", "--inventory", kDemo};
        if (!jobs.isEmpty()) args << "--jobs" << jobs;
        const Run run = runCli(args, input, env);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, one.exitCode);
        // stderr, stdout and the exit status must equal the one-job run byte for byte, so no chunk
        // or job order shows.
        QCOMPARE(run.err, one.err);
        QVERIFY(run.out == one.out);
    }

    // Nothing after the header is a complete, empty result.
    void batchWithNoRows_data() {
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QByteArray>("afterHeader");
        for (const char* jobs : {"1", "4"}) {
            // The header is followed by a newline, by nothing, or by blank lines mixing CRLF and
            // LF, each with one and four jobs.
            QTest::addRow("%s jobs, header only", jobs) << jobs << QByteArray("\n");
            QTest::addRow("%s jobs, no line end", jobs) << jobs << QByteArray();
            QTest::addRow("%s jobs, blank lines", jobs) << jobs << QByteArray("\r\n\n\r\n");
        }
    }
    void batchWithNoRows() {
        QFETCH(QString, jobs);
        QFETCH(QByteArray, afterHeader);
        const Run run =
            runCli({"batch", "--inventory", kDemo, "--jobs", jobs}, batchHeader().toUtf8() + afterHeader);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.err.contains("line") && !run.err.contains("skipped"), qPrintable(run.err));
        // The output is the output header and one newline, with status 0 and no skip message.
        QCOMPARE(
            run.out,
            QByteArray(
                "code,verdict,unanswered,X_raw,X,V,Y,Z,1,2,3,4,5,6A,6B,7,8A,8B,S,C,P,A,H,N,D,B,T,SS,CC,PP\n"));
    }

    void batchRefusesABadJobsValue_data() {
        QTest::addColumn<QStringList>("jobsArgs");
        QTest::newRow("zero") << QStringList{"--jobs", "0"};
        QTest::newRow("negative") << QStringList{"--jobs=-2"};
        QTest::newRow("a word") << QStringList{"--jobs", "two"};
        QTest::newRow("empty") << QStringList{"--jobs="};
        QTest::newRow("a fraction") << QStringList{"--jobs", "1.5"};
        QTest::newRow("trailing text") << QStringList{"--jobs", "2x"};
        QTest::newRow("leading plus") << QStringList{"--jobs", "+2"};
        // 1025 is refused as too many, and 99999999999 is beyond the range of int.
        QTest::newRow("too many") << QStringList{"--jobs", "1025"};
        QTest::newRow("beyond int") << QStringList{"--jobs", "99999999999"};
        QTest::newRow("no value") << QStringList{"--jobs"};
    }
    void batchRefusesABadJobsValue() {
        QFETCH(QStringList, jobsArgs);
        const QByteArray input =
            (batchHeader() + "\n" + batchRow("1", "M", "0", demoAnswers()) + "\n").toUtf8();
        const Run run = runCli(QStringList{"batch", "--inventory", kDemo} + jobsArgs, input);
        QCOMPARE(run.exitCode, 1);
        // Every bad value is reported with the batch prefix, the option name and the batch usage,
        // and nothing goes to stdout.
        QVERIFY2(run.err.startsWith("zemtal2-cli batch: ") && run.err.contains("--jobs") &&
                     run.err.contains("Usage: zemtal2-cli batch"),
                 qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Without --inventory the folder is inventory/ in the data folder: --data-dir, else
    // $ZEMTAL2_DATA_DIR, else ~/.local/share/ZEMTAL-II.
    void defaultInventoryFolder() {
        // good has an inventory folder, empty has none and serves as HOME, and home holds the
        // inventory under .local/share/ZEMTAL-II.
        QTemporaryDir good, empty, home;
        copyDemoTo(good.path() + "/inventory");
        copyDemoTo(home.path() + "/.local/share/ZEMTAL-II/inventory");
        const QByteArray client = clientJson("M", "0", demoAnswers());
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
        // Both variables are removed so only --data-dir and HOME decide the folder.
        base.remove("ZEMTAL2_DATA_DIR");
        base.remove("XDG_DATA_HOME");
        base.insert("HOME", empty.path());

        QProcessEnvironment env = base;
        QCOMPARE(runCli({"score", "--data-dir", good.path()}, client, env).exitCode, 0);
        // With no option and an empty HOME, the run fails and names the fallback path it tried.
        const Run missing = runCli({"score"}, client, env);
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(empty.path() + "/.local/share/ZEMTAL-II/inventory"),
                 qPrintable(missing.err));

        env.insert("ZEMTAL2_DATA_DIR", good.path());
        QCOMPARE(runCli({"score"}, client, env).exitCode, 0);
        // --data-dir wins over $ZEMTAL2_DATA_DIR, even when the folder it names holds no
        // inventory.
        QCOMPARE(runCli({"score", "--data-dir", empty.path()}, client, env).exitCode, 1);

        env = base;
        env.insert("HOME", home.path());
        // With the variable gone, the inventory under HOME is found.
        QCOMPARE(runCli({"score"}, client, env).exitCode, 0);
    }

    void checkInventory() {
        const Run demo = runCli({"check-inventory", kDemo});
        QCOMPARE(demo.exitCode, 0);

        QTemporaryDir tmp;
        copyDemoTo(tmp.path());
        QFile key(tmp.path() + "/item_key.csv");
        QVERIFY(key.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = key.readAll().split('\n');
        key.close();
        // Removing the line "1,14,2,1" leaves scale 1 with 34 entries against the published 35.
        // The inventory still loads, and the deviation gives exit status 2.
        const int dropped = lines.indexOf(QByteArray("1,14,2,1"));
        QVERIFY(dropped > 0);
        lines.removeAt(dropped);
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(lines.join('\n'));
        key.close();
        const Run altered = runCli({"check-inventory", tmp.path()});
        QCOMPARE(altered.exitCode, 2);
        QVERIFY2(altered.out.contains("item_key.csv: scale 1: 34 entries, published 35"),
                 altered.out.constData());

        QVERIFY(key.open(QIODevice::Append));
        // The leading newline ends the current last line. The Q row therefore lands on line
        // lines.size() + 1, and its unknown scale code makes the loader refuse the inventory with
        // status 1.
        key.write("\nQ,1,1,1\n");
        key.close();
        const Run broken = runCli({"check-inventory", tmp.path()});
        QCOMPARE(broken.exitCode, 1);
        QVERIFY2(broken.err.contains("item_key.csv:" + QString::number(lines.size() + 1) +
                                     ": unknown scale code \"Q\""),
                 qPrintable(broken.err));
        // A refused inventory also stops score, with status 1.
        QVERIFY2(runCli({"score", "--inventory", tmp.path()}, clientJson("M", "0", demoAnswers())).exitCode ==
                     1,
                 "score ran on a refused inventory");
    }

    void helpOnEveryCommand_data() {
        QTest::addColumn<QString>("command");
        for (const char* c : {"score", "batch", "check-inventory"}) QTest::newRow(c) << c;
    }

    void helpOnEveryCommand() {
        QFETCH(QString, command);
        const Run run = runCli({command, "--help"});
        QCOMPARE(run.exitCode, 0);
        // --help prints usage on stdout with status 0, and an unknown option gives status 1.
        QVERIFY2(run.out.startsWith("Usage: zemtal2-cli " + command.toUtf8()), run.out.constData());
        QCOMPARE(runCli({command, "--no-such-option"}).exitCode, 1);
    }

    // Standard output that cannot be written (a full disk) is a failure with a message,
    // never exit status 0 over a lost result.
    void outputThatCannotBeWrittenFails_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        const QByteArray client = clientJson("M", "0", demoAnswers());
        QTest::newRow("score") << QStringList{"score", "--inventory", kDemo} << client;
        QTest::newRow("score --jsonl")
            << QStringList{"score", "--jsonl", "--inventory", kDemo} << client + "\n";
        QTest::newRow("batch")
            << QStringList{"batch", "--inventory", kDemo}
            << (batchHeader() + "\n" + batchRow("1", "M", "0", demoAnswers()) + "\n").toUtf8();
        QTest::newRow("check-inventory") << QStringList{"check-inventory", kDemo} << QByteArray();
        // The date command and the top-level --help also write to stdout, so they are held to the
        // same rule.
        QTest::newRow("date") << QStringList{"date", "2020-07-28"} << QByteArray();
        QTest::newRow("help") << QStringList{"--help"} << QByteArray();
    }
    void outputThatCannotBeWrittenFails() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("ZEMTAL2_DATA_DIR", "/nonexistent/zemtal2-test-data");
        p.setProcessEnvironment(e);
        // /dev/full accepts the open but fails every write for lack of space, so the CLI must
        // notice the failed write or flush.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(ZEMTAL2_CLI), args);
        QVERIFY(p.waitForStarted());
        p.write(input);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains("could not be written") || err.contains("error writing"), qPrintable(err));
    }

    // Malformed values are scored as the engine scores stored data, but standard error
    // names each one, with the line (and code) it came from.
    void malformedValuesAreWarned_data() {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("inpatient");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("warned"); // empty: no warning at all
        QStringList odd = demoAnswers();
        // Item 3 holds "3" and item 100 holds "true", both outside the answer values the warning
        // expects.
        odd[2] = "3";
        odd[99] = "true";
        QTest::newRow("all well, M") << "M"
                                     << "0" << demoAnswers() << QStringList{};
        QTest::newRow("all well, texts") << u8(kSexFemale) << status(4) << demoAnswers() << QStringList{};
        QTest::newRow("sex outside the two") << "male"
                                             << "0" << demoAnswers() << QStringList{"sex \"male\""};
        QTest::newRow("empty sex") << ""
                                   << "0" << demoAnswers() << QStringList{"sex \"\""};
        QTest::newRow("status outside the list")
            << "M"
            << "7" << demoAnswers() << QStringList{"inpatient status \"7\""};
        QTest::newRow("odd answers") << "F"
                                     << "1" << odd << QStringList{"item", "3 (\"3\")", "100 (\"true\")"};
    }
    void malformedValuesAreWarned() {
        QFETCH(QString, sex);
        QFETCH(QString, inpatient);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, warned);
        const QByteArray client = clientJson(sex, inpatient, answers);
        const Run single = runCli({"score", "--inventory", kDemo}, client);
        const Run lines = runCli({"score", "--jsonl", "--inventory", kDemo}, "\n" + client + "\n");
        const Run batch =
            runCli({"batch", "--inventory", kDemo},
                   (batchHeader() + "\n" + batchRow("K9", sex, inpatient, answers) + "\n").toUtf8());
        // Scored as before: the same result with and without the warning.
        const EngineRun engine =
            scoreInProcess(sex == "M" ? std::string(kSexMale) : sex.toStdString(),
                           inpatient.size() == 1 && inpatient[0].isDigit() && inpatient.toInt() < 5
                               ? std::string(kInpatientStatuses[inpatient.toInt()])
                               : inpatient.toStdString(),
                           answers);
        QCOMPARE(parseObject(single.out).value("verdict").toString(), verdictName(engine.result.verdict));
        QCOMPARE(single.exitCode, 0);
        QVERIFY(
            batch.out.split('\n').value(1).startsWith("K9," + verdictName(engine.result.verdict).toUtf8()));
        if (warned.isEmpty()) {
            QVERIFY2(!single.err.contains("warning") && !lines.err.contains("warning") &&
                         !batch.err.contains("warning"),
                     qPrintable(single.err + lines.err + batch.err));
            return;
        }
        QVERIFY2(single.err.contains("zemtal2-cli score: warning: "), qPrintable(single.err));
        // Each mode prefixes its warnings with its own context: none for score, the line for
        // --jsonl, and the line and code for batch.
        QVERIFY2(lines.err.contains("zemtal2-cli score: line 2: warning: "), qPrintable(lines.err));
        QVERIFY2(batch.err.contains("zemtal2-cli batch: line 2 (code K9): warning: "), qPrintable(batch.err));
        for (const QString& w : warned)
            for (const Run* r : {&single, &lines, &batch}) QVERIFY2(r->err.contains(w), qPrintable(r->err));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
