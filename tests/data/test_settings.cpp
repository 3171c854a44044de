// The writes the settings panel asks of the data layer: an item's text (updated in place,
// or added when the table lacks the row, and nothing changed when the write fails) and the
// clinic logo (replaced whole; a write that cannot be made is reported).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "common/fixtures.h"
#include "data/recordset.h"
#include "data/settings.h"

using namespace zemtal::data;
using namespace zemtal::testing;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void itemTextUpdatedInPlace() {
        SeededFolder f;
        const QString before12 = itemText(f.store, 12);
        QVERIFY(!before12.isEmpty());
        const int rows = f.rowCount(DbFile::Main, "QUS");
        const QString edited = u8("متن تازه، با \"نقل قول\"\nو سطر دوم");
        QVERIFY(saveItemText(f.store, 11, edited).ok);
        QCOMPARE(itemText(f.store, 11), edited);
        QCOMPARE(itemText(f.store, 12), before12);
        QCOMPARE(f.rowCount(DbFile::Main, "QUS"), rows);
        // Another store on the folder reads what was written.
        Store other(f.folder);
        QCOMPARE(itemText(other, 11), edited);
        other.closeAll();
    }

    void missingItemRowIsAdded() {
        SeededFolder f;
        f.exec(DbFile::Main, "DELETE FROM QUS WHERE ID = '40'");
        QCOMPARE(itemText(f.store, 40), QString());
        const int rows = f.rowCount(DbFile::Main, "QUS");
        QVERIFY(saveItemText(f.store, 40, "forty").ok);
        QCOMPARE(itemText(f.store, 40), QString("forty"));
        QCOMPARE(f.rowCount(DbFile::Main, "QUS"), rows + 1);
    }

    void failedItemWriteChangesNothing() {
        SeededFolder f;
        const QString before = itemText(f.store, 5);
        f.exec(DbFile::Main,
               "CREATE TRIGGER refuse BEFORE UPDATE ON QUS BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const Result r = saveItemText(f.store, 5, "changed");
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains("refused"));
        QCOMPARE(itemText(f.store, 5), before);
    }

    void logoReplacedWhole() {
        SeededFolder f;
        const QString path = f.folder.path(QString::fromLatin1(kLogoFile));
        const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, 'x');
        QVERIFY(saveLogo(f.store, jpeg).ok);
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), jpeg);
        in.close();
        // A shorter logo leaves nothing of the longer one behind.
        QVERIFY(saveLogo(f.store, "short").ok);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("short"));
    }

    // A write that cannot be made is reported with the file's name, not taken for done.
    void failedLogoWriteIsReported() {
        SeededFolder f;
        const QString path = f.folder.path(QString::fromLatin1(kLogoFile));
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path + "/kept"));
        const Result r = saveLogo(f.store, "new");
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QString::fromLatin1(kLogoFile)), qPrintable(r.error));
        QVERIFY(QFileInfo(path + "/kept").isDir());
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
