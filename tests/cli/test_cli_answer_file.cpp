// zemtal2-cli answers export-file / import-file and form, run as a process on a data folder
// of its own: answer files round-trip between clients, refused files change nothing, and the
// blank form reads back as unanswered.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "common/clirun.h"

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the command on its own data folder and decodes standard output from UTF-8, so Persian
// messages and answer strings compare as text.
Run cli(const QStringList& args, const QString& dataDir) {
    const zemtal::testing::CliRun r = zemtal::testing::runCli(args, dataDir);
    return {r.exitCode, QString::fromUtf8(r.out), r.err};
}

// Registers a client under the given code with fixed details, so that answers can be set and
// imported for it.
void registerClient(const QString& code, const QString& dir) {
    const Run r = cli({"client",      "add",   "--code",  code,    "--first",     "Ali",       "--last",
                       "Rahimi",      "--sex", "M",       "--age", "30",          "--marital", "1",
                       "--inpatient", "0",     "--group", "C",     "--education", "3"},
                      dir);
    QCOMPARE(r.exitCode, 0);
}

// Builds a 175-answer string with all three values: a multiple of 11 gives '0', any other multiple
// of 3 gives '2', the rest '1'. So n=1 is '1', n=3 is '2', and n=33 is '0' because the 11 test
// comes first.
QString pattern() {
    QString a;
    for (int n = 1; n <= 175; ++n) a += n % 11 == 0 ? '0' : (n % 3 == 0 ? '2' : '1');
    return a;
}

} // namespace

class TestCliAnswerFile : public QObject {
    Q_OBJECT

private slots:
    // Answers are set on client 7, exported to a file and imported into client 8, whose stored
    // answers must then equal the pattern.
    void answerFileRoundTrip() {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        registerClient("7", data);
        registerClient("8", data);
        QCOMPARE(cli({"answers", "set", "7", pattern()}, data).exitCode, 0);
        const QString file = dir.filePath("client7.ZEMTAL-2");
        Run r = cli({"answers", "export-file", "7", "-o", file}, data);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = cli({"answers", "import-file", "8", file}, data);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QString::fromUtf8("اطلاعات با موفقيت ذخيره شد")));
        QCOMPARE(cli({"answers", "get", "8"}, data).out.trimmed(), pattern());
    }

    // Each row pairs a fixture file with text that must appear in the refusal on standard error.
    void refusedFilesChangeNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("Z3 with a blank") << "tag-with-blank.xlsx"
                                         << "Error A1";
        QTest::newRow("no marker sheet") << "no-marker-sheet.xls"
                                         << "Error A4";
        QTest::newRow("other tables")
            << "other-tables.ZEMTAL-2" << QString::fromUtf8("در بارگذاري فايل خطايي رخ داده است");
        QTest::newRow("text") << "not-sqlite.ZEMTAL-2"
                              << "neither an answer file nor a workbook";
    }
    // Client 7 holds the pattern before the import, so a refusal that wrote anything would show up
    // as a changed read-back.
    void refusedFilesChangeNothing() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        registerClient("7", data);
        QCOMPARE(cli({"answers", "set", "7", pattern()}, data).exitCode, 0);
        const Run r = cli({"answers", "import-file", "7", QStringLiteral(ZEMTAL2_FIXTURES "/") + file}, data);
        // Exit code 2 marks a refused file.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(cli({"answers", "get", "7"}, data).out.trimmed(), pattern());
    }

    void refusedValuesAreNamedAndStoredEmpty() {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        registerClient("7", data);
        // An .xls named .xlsx: the content decides.
        const QString file = dir.filePath("answers.xlsx");
        QVERIFY(QFile::copy(ZEMTAL2_FIXTURES "/answers-xlwt.xls", file));
        const Run r = cli({"answers", "import-file", "7", file}, data);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The refused answers are listed on standard error by number with their raw values, yet
        // the import still succeeds.
        QVERIFY2(r.err.contains("6 (\"3\"), 7 (\"yes\"), 9 (\"1.5\")"), qPrintable(r.err));
        const QString got = cli({"answers", "get", "7"}, data).out.trimmed();
        // Only the first 12 answers are checked, and the refused answers 6, 7 and 9 read back as
        // '0'.
        QCOMPARE(got.left(12), "122120010002");
    }

    // The export-then-import round trip of the empty form must overwrite the set pattern with 175
    // '0' answers.
    void blankFormReadsBackEmpty() {
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        registerClient("7", data);
        QCOMPARE(cli({"answers", "set", "7", pattern()}, data).exitCode, 0);
        const QString form = dir.filePath("form.xlsx");
        Run r = cli({"form", "-o", form}, data);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        r = cli({"answers", "import-file", "7", form}, data);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(cli({"answers", "get", "7"}, data).out.trimmed(), QString(175, '0'));
        // A form with another marker sheet is not that form.
        QCOMPARE(cli({"form", "-o", form, "--sheet", "clinic.example"}, data).exitCode, 0);
        // A form written with a different marker sheet is refused by default, and it is accepted
        // only when the import names that same sheet.
        QCOMPARE(cli({"answers", "import-file", "7", form}, data).exitCode, 2);
        QCOMPARE(cli({"answers", "import-file", "7", form, "--sheet", "clinic.example"}, data).exitCode, 0);
    }
};

// The tests run without a GUI application, since every check goes through the command-line
// process.
QTEST_GUILESS_MAIN(TestCliAnswerFile)
#include "test_cli_answer_file.moc"
