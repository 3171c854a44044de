// The blank answer form: written by the program, read by openpyxl, filled, saved again by
// LibreOffice (.xlsx and .xls) and read back by the program's own readers.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "reports/answerform.h"
#include "reports/answerimport.h"
#include "reports/workbook.h"

using namespace zemtal;
using namespace zemtal::reports;

namespace {

// The interpreter is named by absolute path, so the scripts below run under the Python that has
// openpyxl installed rather than the first python3 on PATH.
const char* const kPython = "/usr/bin/python3";

// One distinct question text per item, numbered 1..data::kItemCount. The openpyxl script relies on
// this: it expects item 1's text in B2 and item 175's at the start of B176, since item n sits on
// row n + 1.
QStringList texts() {
    QStringList t;
    for (int n = 1; n <= data::kItemCount; ++n)
        t << QString::fromUtf8("سؤال نمونه شماره %1 (متن آزمايشي)").arg(n);
    return t;
}

// The sheet name given here is what the readers compare with Z3. The default matches the tag that
// formAsOpenpyxlSeesIt finds in Z3 of a written form.
ExchangeConfig config(const QString& sheet = QStringLiteral("ZEMTAL-II")) {
    ExchangeConfig c;
    c.sheetName = sheet;
    c.siteAddress = QStringLiteral("www.example.org");
    return c;
}

// Runs a Python script with arguments; its standard output.
QByteArray python(const QString& script, const QStringList& args) {
    // The script goes in with -c, so no script file is needed, and the extra arguments reach it as
    // sys.argv[1], sys.argv[2]. A missing interpreter, a two-minute stall or a nonzero exit calls
    // qFatal, which stops the whole run and not just the current test. On a nonzero exit, stderr
    // carries the Python traceback into the message.
    QProcess p;
    p.start(QString::fromLatin1(kPython), QStringList{"-c", script} + args);
    if (!p.waitForStarted()) qFatal("python3 (with openpyxl) is required: scripts/setup.sh installs it");
    if (!p.waitForFinished(120000)) qFatal("python3 did not finish");
    if (p.exitCode() != 0) qFatal("python3 failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// LibreOffice converts `from` into `format` ("xlsx", "xls") in dir; the new file's path.
QString libreOffice(const QString& from, const QString& format, const QString& dir) {
    QProcess p;
    // Only "xls" selects the Excel 97 binary filter; every other format gets the Excel 2007 XML
    // filter.
    const QString filter = format == "xls" ? "xls:MS Excel 97" : "xlsx:Calc MS Excel 2007 XML";
    // The profile inside dir keeps this conversion apart from any other LibreOffice profile, and
    // --norestore skips document recovery.
    p.start("soffice", {"--headless", "--norestore", "-env:UserInstallation=file://" + dir + "/profile",
                        "--convert-to", filter, "--outdir", dir + "/lo", from});
    if (!p.waitForStarted()) qFatal("LibreOffice (soffice) is required: scripts/setup.sh installs it");
    if (!p.waitForFinished(180000)) qFatal("LibreOffice did not finish");
    // soffice names its output after the input's base name plus the new extension, inside
    // --outdir. For example, dir/filled.xlsx converted to "xls" gives dir/lo/filled.xls. The exit
    // code is not checked: the file's existence is the test.
    const QString out = dir + "/lo/" + QFileInfo(from).completeBaseName() + "." + format;
    if (!QFile::exists(out)) qFatal("LibreOffice wrote nothing: %s", p.readAllStandardError().constData());
    return out;
}

} // namespace

class TestAnswerForm : public QObject {
    Q_OBJECT

private slots:
    // The form is written with the sheet name "clinic.example". openpyxl then prints one fact per
    // line: the sheet list, the Z3 tag, the item numbers in A2 and A176, the question texts in B,
    // the non-empty answer cells in C, the first data validation and the right-to-left flag.
    void formAsOpenpyxlSeesIt() {
        QTemporaryDir dir;
        const QString form = dir.filePath("form.xlsx");
        const data::Result r = writeAnswerForm(form, "clinic.example", texts());
        QVERIFY2(r.ok, qPrintable(r.error));
        const QByteArray out = python(
            "import sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1])\n"
            "ws = wb['clinic.example']\n"
            "print(wb.sheetnames)\n"
            "print(ws['Z3'].value)\n"
            "print(ws['A2'].value, ws['A176'].value)\n"
            "print(ws['B2'].value == 'سؤال نمونه شماره 1 (متن آزمايشي)', ws['B176'].value.startswith('سؤال نمونه شماره 175'))\n"
            "print([ws.cell(row=r, column=3).value for r in range(2, 177) if ws.cell(row=r, column=3).value is not None])\n"
            "v = ws.data_validations.dataValidation[0]\n"
            "print(v.type, v.formula1, str(v.sqref))\n"
            "print(ws.sheet_view.rightToLeft)\n",
            {form});
        // lines.value(i) returns an empty array past the end, so a script that printed fewer lines
        // fails a comparison instead of crashing.
        const QList<QByteArray> lines = out.split('\n');
        QCOMPARE(lines.value(0), "['clinic.example']");
        QCOMPARE(lines.value(1), "ZEMTAL-II");
        QCOMPARE(lines.value(2), "1 175");
        QCOMPARE(lines.value(3), "True True");
        QCOMPARE(lines.value(4), "[]");
        // Column C is limited to a list of 1 and 2, the same two answers answerValue accepts.
        QCOMPARE(lines.value(5), "list \"1,2\" C2:C176");
        QCOMPARE(lines.value(6), "True");
    }

    // Filled with numbers and strings, saved by LibreOffice as .xlsx and as .xls, read back.
    void filledFormRoundTrip_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("xls") << "xls";
    }
    void filledFormRoundTrip() {
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString form = dir.filePath("form.xlsx");
        QVERIFY(writeAnswerForm(form, "ZEMTAL-II", texts()).ok);
        const QString filled = dir.filePath("filled.xlsx");
        // Item n: unanswered when n % 13 == 0, else 1 or 2; every fifth as a string with blanks.
        python("import sys, openpyxl\n"
               "wb = openpyxl.load_workbook(sys.argv[1])\n"
               "ws = wb['ZEMTAL-II']\n"
               "for n in range(1, 176):\n"
               "    if n % 13 == 0: continue\n"
               "    v = 1 + n % 2\n"
               "    ws.cell(row=n + 1, column=3, value=(' %d ' % v) if n % 5 == 0 else v)\n"
               "wb.save(sys.argv[2])\n",
               {form, filled});
        // The filled file passes through LibreOffice, so the reader sees LibreOffice's encoding of
        // the numbers and the padded strings. readAnswerSource picks the .xlsx or .xls reader from
        // the content.
        const QString saved = libreOffice(filled, format, dir.path());
        const ImportResult r = readAnswerSource(saved, config());
        QVERIFY2(r.ok(), qPrintable(r.reason));
        // Padded strings such as " 2 " (item 5: 1 + 5 % 2) are trimmed into answers, so nothing is
        // refused. Item 13 stays empty.
        QVERIFY(r.answers.refused.isEmpty());
        for (int n = 1; n <= data::kItemCount; ++n)
            QCOMPARE(r.answers.items[n - 1], n % 13 == 0 ? QString() : QString::number(1 + n % 2));
    }

    // A freshly written form must pass the tag check in Z3, and all of its empty C cells must read
    // as unanswered.
    void blankFormReadsAsUnanswered() {
        QTemporaryDir dir;
        const QString form = dir.filePath("form.xlsx");
        QVERIFY(writeAnswerForm(form, "ZEMTAL-II", texts()).ok);
        const ImportResult r = readSpreadsheet(form, config());
        QVERIFY2(r.ok(), qPrintable(r.reason));
        for (const QString& a : r.answers.items) QVERIFY(a.isEmpty());
    }

    // A known file sits at the target path first. A write refused for a bad sheet name must leave
    // its bytes unchanged and leave no other file in the folder.
    void failureLeavesTargetAlone() {
        QTemporaryDir dir;
        const QString form = dir.filePath("form.xlsx");
        {
            QFile f(form);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the previous form");
        }
        // A name no sheet can have.
        const data::Result r = writeAnswerForm(form, "a/b:c", texts());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains("cannot be the name of a sheet"), qPrintable(r.error));
        QFile f(form);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), "the previous form");
        // A leftover temporary file from the failed write would show up here as a second entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"form.xlsx"});
        // A folder is not replaced.
        QVERIFY(QDir(dir.path()).mkdir("folder.xlsx"));
        QVERIFY(!writeAnswerForm(dir.filePath("folder.xlsx"), "ZEMTAL-II", texts()).ok);
    }
};

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestAnswerForm)
#include "test_answerform.moc"
