// The test window's title and instructions from the inventory folder: the demo file, and
// files that must be refused with the file and the reason.
#include <QtTest>

#include "common/fixtures.h"
#include "data/testinstructions.h"

using namespace zemtal::data;
using namespace zemtal::testing;

class TestTestInstructions : public QObject {
    Q_OBJECT

private slots:
    void seededDemo() {
        SeededFolder f;
        TestInstructions texts;
        // Reads the instructions file from the seeded inventory of the data folder; the checks
        // look for fixed texts of the demo file.
        const Result r = loadTestInstructions(f.folder, texts);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(texts.title.startsWith(QString::fromUtf8("[نمونه]")));
        QVERIFY(texts.instructions.contains(QString::fromUtf8("بلي")));
    }

    void files_data() {
        // Rows with empty content write no file; a title starting with '!' expects a refusal that
        // names the file and contains the rest of that text.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("title");      // expected; "!" followed by a phrase of the refusal
        QTest::addColumn<QString>("instructions");
        QTest::newRow("quoted text over lines, BOM, CRLF")
            << QByteArray("\xEF\xBB\xBFkey,text\r\ninstructions,\"one, two\r\n\"\"three\"\"\"\r\ntitle,T\r\n")
            << "T"
            << "one, two\n\"three\"";
        QTest::newRow("unknown keys ignored")
            << QByteArray("key,text\ntitle,T\nfooter,x\ninstructions,I\n") << "T"
            << "I";
        QTest::newRow("missing file") << QByteArray() << "!cannot be read"
                                      << "";
        QTest::newRow("other header") << QByteArray("id,text\ntitle,T\ninstructions,I\n") << "!header"
                                      << "";
        QTest::newRow("no instructions") << QByteArray("key,text\ntitle,T\n") << "!no instructions"
                                         << "";
        QTest::newRow("three columns") << QByteArray("key,text\ntitle,T,x\ninstructions,I\n") << "!:2:"
                                       << "";
        QTest::newRow("unterminated quote") << QByteArray("key,text\ntitle,\"T\ninstructions,I\n") << "!quote"
                                            << "";
    }
    void files() {
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, instructions);
        QTemporaryDir dir;
        const QString path = dir.filePath("test_window.csv");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Both texts start as "before", so a refused file can be seen to leave the title
        // untouched.
        TestInstructions texts{"before", "before"};
        const Result r = readTestInstructions(path, texts);
        if (title.startsWith('!')) {
            QVERIFY(!r.ok);
            QVERIFY2(r.error.contains("test_window.csv") && r.error.contains(title.mid(1)),
                     qPrintable(r.error));
            QCOMPARE(texts.title, QStringLiteral("before"));
        } else {
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(texts.title, title);
            QCOMPARE(texts.instructions, instructions);
        }
    }
};

QTEST_MAIN(TestTestInstructions)
#include "test_testinstructions.moc"
