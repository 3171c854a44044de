// zemtal2-cli report: a stored client's report written without windows, checked with
// poppler's tools, the template seeded into the data folder, and its refusals.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "data/clients.h"
#include "data/datafolder.h"
#include "data/store.h"
#include "data/utf8.h"
#include "docxtools.h"
#include "pdftools.h"
#include "reports/pagetexts.h"
#include "reports/profileinput.h"
#include "reports/reporttemplate.h"

using namespace zemtal;
using namespace zemtal::testing;

namespace {

// Result of one run of the command: its exit code, or -1 when it did not finish normally, plus
// standard output and standard error decoded as UTF-8.
struct Run {
    int exit = -1;
    QString out, err;
};

// Starts the binary named by the ZEMTAL2_CLI build definition with the test's own environment
// minus QT_QPA_PLATFORM, then waits up to 60 seconds. A crashed run gives exit -1, so it can never
// equal an expected exit code of 0, 1 or 2.
Run cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command needs no display of its own
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZEMTAL2_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The interpretation stored for client 31. Its CRLF is the separator that writesTheWordDocument
// splits on to expect one Word paragraph per line.
const char* const kSaved = "اين يك تفسير سيستمي مي باشد و حتما بايد توسط يك روانشناس مجرب تائيد گردد.\r\n"
                           "متن ذخيره شده براي گزارش خط فرمان";

} // namespace

// Every slot runs the real command as a child process against the one data folder that
// initTestCase builds. All slots therefore see the same two clients: 31, which can be reported,
// and 32, which cannot.
class CliReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { store_.reset(); }
    void writesTheStoredClientsReport_data();
    void writesTheStoredClientsReport();
    void writesTheWordDocument();
    void refusals_data();
    void refusals();

private:
    // Root for everything the test writes: the data folder, the reports from the passing runs, and
    // the working directory that the refusal runs write relative names into.
    QTemporaryDir dir_;
    QString data_;
    // Kept open for the whole run so writesTheWordDocument can read client 31 back from the folder
    // the command also uses. It is released in cleanupTestCase.
    std::unique_ptr<data::Store> store_;
};

// Seeds the data folder from the demo folder, and seeding must succeed before a Store is opened on
// it. It then stores client 31 with a complete answer sheet and a saved interpretation, and client
// 32 with no answers.
void CliReportTest::initTestCase() {
    data_ = dir_.filePath(QStringLiteral("data"));
    const data::SeedReport seeded =
        data::seedDataFolder(data::DataFolder(data_), QStringLiteral(ZEMTAL2_TEST_DEMO_DIR));
    QVERIFY(seeded.ok());
    store_ = std::make_unique<data::Store>(data::DataFolder(data_));
    data::Client c;
    c.code = QStringLiteral("31");
    c.firstName = u8("نرگس");
    c.lastName = u8("اميري");
    c.sex = u8("زن");
    c.age = QStringLiteral("29");
    c.marital = u8("مجرد");
    c.education = u8("ليسانس");
    c.group = QStringLiteral("A");
    c.admition = u8("سرپايي");
    c.date = QStringLiteral("1402/02/02");
    data::Clients clients(*store_);
    QVERIFY(clients.create(c));
    data::AnswerSheet answers;
    // Index 0 and every third index after it get "2" and all other items get "1". For example,
    // items 0, 3 and 6 get "2" while items 1, 2, 4 and 5 get "1", so the sheet is complete but not
    // uniform.
    for (int i = 0; i < data::kItemCount; ++i)
        answers[i] = (i % 3) ? QStringLiteral("1") : QStringLiteral("2");
    QVERIFY(clients.setAnswers(c.code, answers));
    QVERIFY(clients.saveInterpretation(c.code, u8(kSaved)));
    // Reuses c after 31 is stored, so 32 differs from 31 only in its code, its blank admission and
    // its missing answers.
    c.code = QStringLiteral("32");
    c.admition.clear(); // nothing is scored without the inpatient status
    QVERIFY(clients.create(c));
}

// One row for the default worksheet page and one for the page chosen with --chart chart. Each row
// names a caption that should appear only on its own profile page.
void CliReportTest::writesTheStoredClientsReport_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("pageWord"); // a text only that profile page has
    QTest::newRow("worksheet") << QStringList{} << u8(profile::text::kFinalValueCaption);
    QTest::newRow("chart") << QStringList{QStringLiteral("--chart"), QStringLiteral("chart")}
                           << u8(profile::text::kCapGroupsFa);
}

void CliReportTest::writesTheStoredClientsReport() {
    QFETCH(QStringList, extra);
    QFETCH(QString, pageWord);
    // The data tag goes into the file name, so the rows write report-worksheet.pdf and
    // report-chart.pdf and never overwrite each other.
    const QString pdf = dir_.filePath(QStringLiteral("report-%1.pdf").arg(QTest::currentDataTag()));
    const Run r = cli(QStringList{QStringLiteral("report"), QStringLiteral("--code"), QStringLiteral("31"),
                                  QStringLiteral("-o"), pdf, QStringLiteral("--data-dir"), data_} +
                      extra);
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    // No logo was chosen: said, and the report is made without it.
    QVERIFY2(r.err.contains(QLatin1String(data::kLogoFile)), qPrintable(r.err));
    // After the run, the report template file must be present in the data folder.
    QVERIFY(QFile::exists(data::DataFolder(data_).path(QString::fromLatin1(data::kReportTemplateFile))));

    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    // Rebuilds the summary line from the same identity fields given to client 31 in initTestCase,
    // to look for its words in the PDF.
    profile::ProfileInput in;
    in.code = QStringLiteral("31");
    in.firstName = u8("نرگس");
    in.lastName = u8("اميري");
    in.sex = u8("زن");
    in.age = QStringLiteral("29");
    in.marital = u8("مجرد");
    in.education = u8("ليسانس");
    // missingWords checks that words are present, not their exact layout. On failure the message
    // lists the words that were not found.
    for (const QString& expected :
         {profile::clientSummaryLine(in), u8(kSaved), u8(profile::text::kProfileTitle),
          u8(profile::text::kDemoBanner), pageWord})
        QVERIFY2(missingWords(text, expected).isEmpty(), qPrintable(missingWords(text, expected).join(' ')));
}

// The .docx extension alone selects Word output. --chart is left out because the refusal rows show
// that the chart page is refused for Word.
void CliReportTest::writesTheWordDocument() {
    const QString path = dir_.filePath(QStringLiteral("zem-ii-31.docx"));
    const Run r = cli({QStringLiteral("report"), QStringLiteral("--code"), QStringLiteral("31"),
                       QStringLiteral("-o"), path, QStringLiteral("--data-dir"), data_});
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    const QJsonObject doc = readDocx(path);
    QStringList texts;
    for (const QJsonValue& p : doc.value(QStringLiteral("paragraphs")).toArray())
        texts << p.toObject().value(QStringLiteral("text")).toString();
    // Reads client 31 back through the store. Unlike the PDF summary line, the identity line also
    // takes the admission field.
    const data::Client c = *data::Clients(*store_).find(QStringLiteral("31"));
    profile::ProfileInput in;
    in.code = c.code;
    in.firstName = c.firstName;
    in.lastName = c.lastName;
    in.sex = c.sex;
    in.age = c.age;
    in.marital = c.marital;
    in.education = c.education;
    in.admition = c.admition;
    // Expects three empty-text paragraphs (the second of them holds the picture), the identity
    // line, one more empty paragraph, and then one paragraph per CRLF-separated line of the saved
    // text.
    QCOMPARE(texts, (QStringList{QString(), QString(), QString(), profile::identityLine(in), QString()} +
                     u8(kSaved).split(QStringLiteral("\r\n"))));
    QCOMPARE(doc.value(QStringLiteral("pictures")).toArray().size(), 1);
}

// Each row gives the arguments after "report", the expected exit code and a fragment expected on
// standard error. Only the unscored client expects 2; every other refusal expects 1. All output
// names are relative, so they resolve in the working directory that refusals sets.
void CliReportTest::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    const QString out = QStringLiteral("refused.pdf");
    QTest::newRow("unknown code") << QStringList{QStringLiteral("--code"), QStringLiteral("999"),
                                                 QStringLiteral("-o"), out}
                                  << 1 << QStringLiteral("no client has the code 999");
    QTest::newRow("not scored") << QStringList{QStringLiteral("--code"), QStringLiteral("32"),
                                               QStringLiteral("-o"), out}
                                << 2 << QStringLiteral("inpatient status");
    // No -o is given at all, so the message must show the option's usage.
    QTest::newRow("no output") << QStringList{QStringLiteral("--code"), QStringLiteral("31")} << 1
                               << QStringLiteral("-o FILE");
    QTest::newRow("bad chart") << QStringList{QStringLiteral("--code"),  QStringLiteral("31"),
                                              QStringLiteral("-o"),      out,
                                              QStringLiteral("--chart"), QStringLiteral("pie")}
                               << 1 << QStringLiteral("worksheet or chart");
    QTest::newRow("other format") << QStringList{QStringLiteral("--code"), QStringLiteral("31"),
                                                 QStringLiteral("-o"), QStringLiteral("refused.txt")}
                                  << 1 << QStringLiteral("must end in .pdf or .docx");
    // A valid chart choice is still refused when the output is .docx.
    QTest::newRow("chart as Word") << QStringList{QStringLiteral("--code"),  QStringLiteral("31"),
                                                  QStringLiteral("-o"),      QStringLiteral("refused.docx"),
                                                  QStringLiteral("--chart"), QStringLiteral("chart")}
                                   << 1 << QStringLiteral("--chart chart goes with .pdf only");
}

void CliReportTest::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, message);
    // Makes relative names such as refused.pdf land in dir_, the folder the checks below look in.
    // The change stays in effect for later runs.
    QDir::setCurrent(dir_.path());
    const Run r =
        cli(QStringList{QStringLiteral("report")} + args + QStringList{QStringLiteral("--data-dir"), data_});
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Whatever extension was given, no refused run may leave an output file behind.
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("refused.pdf"))));
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("refused.txt"))));
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("refused.docx"))));

    // Repeated in every row: help needs no data folder, must exit 0, and must list both chart
    // choices.
    const Run help = cli({QStringLiteral("report"), QStringLiteral("--help")});
    QCOMPARE(help.exit, 0);
    QVERIFY(help.out.contains(QLatin1String("--chart worksheet|chart")));
}

QTEST_MAIN(CliReportTest)
#include "test_cli_report.moc"
