// The inventory warning shown at start: nothing for a sound inventory, the loader's
// file and line for a refused one, the deviations for one that loads but differs.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/inventorycheck.h"
#include "app/startuptexts.h"

using namespace zemtal;

namespace {

// A copy of the demo inventory in `dir`.
bool copyDemo(const QString& dir) {
    const QDir demo(QStringLiteral(ZEMTAL2_TEST_DEMO_DIR));
    for (const QString& name : demo.entryList(QDir::Files))
        if (!QFile::copy(demo.filePath(name), dir + QLatin1Char('/') + name)) return false;
    return true;
}

bool replaceInFile(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    f.close();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0) return false;
    bytes.replace(at, from.size(), to);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

} // namespace

class TestInventoryCheck : public QObject {
    Q_OBJECT
private slots:
    void soundInventorySaysNothing() {
        QTemporaryDir dir;
        QVERIFY(copyDemo(dir.path()));
        QCOMPARE(ui::inventoryWarning(dir.path()), QString());
    }

    void refusedInventoryNamesFileAndLine() {
        QTemporaryDir dir;
        QVERIFY(copyDemo(dir.path()));
        QVERIFY(replaceInFile(dir.filePath("item_key.csv"), "scale,item,keyed,weight\n",
                              "scale,item,keyed,weight\nQQ,1,1,1\n"));
        const QString warning = ui::inventoryWarning(dir.path());
        QVERIFY(warning.startsWith(QString::fromUtf8(ui::text::kInventoryRefused)));
        QVERIFY2(warning.contains(QStringLiteral("item_key.csv:2")), qPrintable(warning));
    }

    void deviatingInventoryListsTheDeviation() {
        QTemporaryDir dir;
        QVERIFY(copyDemo(dir.path()));
        // One more row for scale V: the key no longer has the published size.
        QVERIFY(replaceInFile(dir.filePath("item_key.csv"), "scale,item,keyed,weight\n",
                              "scale,item,keyed,weight\nV,1,1,1\n"));
        const QString warning = ui::inventoryWarning(dir.path());
        QVERIFY(warning.startsWith(QString::fromUtf8(ui::text::kInventoryDeviates)));
        QVERIFY2(warning.contains(QStringLiteral("954")), qPrintable(warning));
    }

    void missingFolderIsRefused() {
        QTemporaryDir dir;
        const QString warning = ui::inventoryWarning(dir.filePath("none"));
        QVERIFY(warning.startsWith(QString::fromUtf8(ui::text::kInventoryRefused)));
    }
};

QTEST_MAIN(TestInventoryCheck)
#include "test_app_inventorycheck.moc"
