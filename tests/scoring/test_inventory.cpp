// The inventory loader and the shape check: malformed files are refused with file, line
// and reason; the demo folder loads with its irregular entries kept and has the
// published shape; an altered inventory gives the matching warning.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "data/utf8.h"
#include "scoring/catalogue.h"
#include "scoring/inventory.h"

using namespace zemtal;

namespace {

// Returns the demo inventory folder. A non-empty ZEMTAL2_DEMO_INVENTORY environment variable
// overrides it; an unset or empty one falls back to inventory/demo under the compiled-in
// ZEMTAL2_SOURCE_DIR.
QString demoDir() {
    const QString dir = qEnvironmentVariable("ZEMTAL2_DEMO_INVENTORY");
    return dir.isEmpty() ? QStringLiteral(ZEMTAL2_SOURCE_DIR "/inventory/demo") : dir;
}

// Reads one demo file whole. A missing or unreadable file aborts the whole run through qFatal,
// because every test here starts from these bytes.
QByteArray readDemo(const QString& name) {
    QFile f(demoDir() + "/" + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read the demo file %s", qPrintable(name));
    return f.readAll();
}

// The three files an inventory folder must hold. Folder copies them, refusesMissingFiles deletes
// each in turn, and damagedFilesNeverCrash picks one per round by round % 3.
const char* const kFiles[] = {"item_key.csv", "br_tables.csv", "disclosure_br.csv"};

// A folder holding the demo's three scoring files, one of them replaced.
struct Folder {
    // The temporary folder lives as long as the Folder object, so path() is meaningful only while
    // the Folder is in scope.
    QTemporaryDir tmp;
    // With the default empty name no file matches, so the folder is an exact copy of the demo.
    // Otherwise the named file gets the given bytes, even zero bytes, which is how the "empty
    // file" row is built. A short write aborts the run rather than let a test load a truncated
    // file.
    explicit Folder(const QString& replaced = {}, const QByteArray& content = {}) {
        for (const char* name : kFiles) {
            const QByteArray bytes = (replaced == name) ? content : readDemo(name);
            QFile f(tmp.path() + "/" + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", name);
        }
    }
    // Converts the Qt path to the std::filesystem::path that loadInventory takes.
    std::filesystem::path path() const { return tmp.path().toStdString(); }
};

// The demo's br_tables.csv without the rows of one table.
QByteArray tablesWithout(const QByteArray& sexScale) {
    // Keeps each non-empty line that does not start with the given "sex,scale" prefix plus a
    // comma. The added comma stops "F,P" from also dropping the "F,PP" rows. The empty piece after
    // the final newline is dropped, and every kept line gets its "\n" back.
    QByteArray out;
    for (const QByteArray& line : readDemo("br_tables.csv").split('\n'))
        if (!line.isEmpty() && !line.startsWith(sexScale + ",")) out += line + "\n";
    return out;
}

// Maps a scale code to the position used both in KeyEntry::scale and as the second index of
// inventory tables.
int pos(const char* code) {
    return worksheetPosOf(code);
}

// Returns the first entry, in stored order, whose inclusive low..high range holds the raw score,
// or nullptr if none does. The first match matters where entries overlap, as in female Y.
const BrEntry* entryFor(const BrTable& t, int raw) {
    for (const BrEntry& e : t.entries)
        if (e.low <= raw && raw <= e.high) return &e;
    return nullptr;
}

// One deliberate change to a freshly loaded demo inventory, paired with text that must appear in a
// checkInventoryShape warning.
struct Alteration {
    const char* name;
    // Mutates the inventory in place; it runs after loading and before the shape check.
    std::function<void(Inventory&)> apply;
    const char* warning; // a warning that must appear
};

// Built once, on first call, as a function-local static. The _data slot and the test slot
// therefore see the same list, and the row index handed from one to the other stays valid.
const std::vector<Alteration>& alterations() {
    static const std::vector<Alteration> list = {
        {"key entry dropped from scale 1",
         [](Inventory& inv) {
             // Skips items 2 and 14, whose scale 1 rows the demo test checks, and erases the first
             // other scale 1 entry. The break is needed because erase invalidates the iterator.
             for (auto it = inv.key.begin(); it != inv.key.end(); ++it)
                 if (it->scale == pos("1") && it->item != 2 && it->item != 14) {
                     inv.key.erase(it);
                     break;
                 }
         },
         "item_key.csv: scale 1: 34 entries, published 35"},
        {"weight changed on scale PP",
         [](Inventory& inv) {
             // Raising one weight-1 entry to 3 adds 2 to the scale's largest raw score, the sum of
             // its weights as tLargest computes it for T. For PP that turns 38 into 40.
             for (KeyEntry& e : inv.key)
                 if (e.scale == pos("PP") && e.weight == 1) {
                     e.weight = 3;
                     break;
                 }
         },
         "item_key.csv: scale PP: 40 as largest raw score, published 38"},
        {"keyed answer flipped on Y",
         [](Inventory& inv) {
             // Only the first Y entry is flipped, so the warning expects exactly 1 entry keyed "2"
             // against a published 0.
             for (KeyEntry& e : inv.key)
                 if (e.scale == pos("Y")) {
                     e.keyed = '2';
                     break;
                 }
         },
         "item_key.csv: scale Y: 1 entries keyed \"2\", published 0"},
        {"second entry of item 22 under T removed",
         [](Inventory& inv) {
             // Searches from the back so that the later of T's two item 22 rows goes.
             // std::next(it).base() is the forward iterator to the same element, which erase
             // needs.
             for (auto it = inv.key.rbegin(); it != inv.key.rend(); ++it)
                 if (it->scale == pos("T") && it->item == 22) {
                     inv.key.erase(std::next(it).base());
                     break;
                 }
         },
         "item_key.csv: scale T: item 22 listed once, published twice"},
        {"item repeated under scale 3",
         [](Inventory& inv) {
             // Appends a copy of the first scale 3 entry, so one item is listed twice under that
             // scale. Only the "listed 2 times" part of the warning is matched.
             const auto it = std::find_if(inv.key.begin(), inv.key.end(),
                                          [](const KeyEntry& e) { return e.scale == pos("3"); });
             const KeyEntry copy = *it;
             inv.key.push_back(copy);
         },
         "listed 2 times"},
        {"item moved out of every scale",
         [](Inventory& inv) {
             // Renumbering every item 5 to 6 leaves item 5 under no scale; item 6 gains repeats
             // too, but only the first warning is required.
             for (KeyEntry& e : inv.key)
                 if (e.item == 5) e.item = 6;
         },
         "item_key.csv: item 5 is under no scale"},
        {"male floor notice of 2 lost", [](Inventory& inv) { inv.tables[0][pos("2")].floor->notice.clear(); },
         "br_tables.csv: M 2: floor notice \"\", published \"2 = Low score\""},
        {"male floor of 1 missing", [](Inventory& inv) { inv.tables[0][pos("1")].floor.reset(); },
         "br_tables.csv: M 1: no floor rule, published below 7: 0"},
        {"ceiling notice of Y in upper case",
         [](Inventory& inv) { inv.tables[1][pos("Y")].ceiling.notice = "Y = High score"; },
         "br_tables.csv: F Y: ceiling notice \"Y = High score\", published \"y = High score\""},
        {"ceiling bound moved", [](Inventory& inv) { inv.tables[0][pos("1")].ceiling.bound = 41; },
         "br_tables.csv: M 1: ceiling above 41, published above 40"},
        {"ceiling BR other than the top BR", [](Inventory& inv) { inv.tables[0][pos("A")].ceiling.br = 121; },
         "br_tables.csv: M A: ceiling BR 121, published 115"},
        {"highest entry short of the top BR",
         [](Inventory& inv) { inv.tables[0][pos("1")].entries.back().br = 120; },
         "br_tables.csv: M 1: raw 40 gives BR 120, published the top BR 121"},
        {"gap inside a male table",
         [](Inventory& inv) {
             // tables[0] is the male side, matching the "M" in the warning. Removing the entry
             // that covers raw 30 opens a hole inside the table's range.
             auto& es = inv.tables[0][pos("5")].entries;
             // remove_if drops every entry holding 30, so an overlapping neighbour cannot keep 30
             // covered.
             es.erase(std::remove_if(es.begin(), es.end(),
                                     [](const BrEntry& e) { return e.low <= 30 && 30 <= e.high; }),
                      es.end());
         },
         "br_tables.csv: M 5: no entry for raw"},
        {"a second gap in female Z",
         [](Inventory& inv) {
             // The demo's female Z already lacks raw 23, as the demo test checks, so this adds a
             // second hole. The warning is matched only up to "no entry for raw".
             auto& es = inv.tables[1][pos("Z")].entries;
             es.erase(std::remove_if(es.begin(), es.end(),
                                     [](const BrEntry& e) { return e.low <= 30 && 30 <= e.high; }),
                      es.end());
         },
         "br_tables.csv: F Z: no entry for raw"},
        {"entries end early", [](Inventory& inv) { inv.tables[1][pos("PP")].entries.pop_back(); },
         "br_tables.csv: F PP: entries cover 0-35, published 0-36"},
        {"female 6A entry for 56 missing",
         [](Inventory& inv) { inv.tables[1][pos("6A")].entries.pop_back(); },
         "br_tables.csv: F 6A: entries cover 0-55, published 0-56"},
        {"BR falling in a male table",
         [](Inventory& inv) {
             auto& es = inv.tables[0][pos("D")].entries;
             // Setting the middle entry's BR to 0 puts it below the entry before it. That is one
             // fall where the published male D table has none.
             es[es.size() / 2].br = 0;
         },
         "br_tables.csv: M D: BR falls 1 time(s) as the raw score rises, published 0"},
        {"entry above the top BR of Y", [](Inventory& inv) { inv.tables[0][pos("Y")].entries[5].br = 101; },
         "br_tables.csv: M Y: entry 5 gives BR 101 above the top BR 100"},
        {"disclosure band dropped", [](Inventory& inv) { inv.disclosure.pop_back(); },
         "disclosure_br.csv: 27 bands, published 28"},
        {"disclosure bands shifted", [](Inventory& inv) { inv.disclosure.front().low = 180; },
         "disclosure_br.csv: bands cover 180-557, published 181-557"},
        {"disclosure BR falling", [](Inventory& inv) { inv.disclosure[3].br = 1; },
         "lower than the band before it"},
    };
    return list;
}

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name without the suffix.
class TestInventory : public QObject {
    Q_OBJECT
private slots:
    // Each row names the file to replace, its full content, and the "file:line: reason" tail the
    // error must contain. The other two files stay as in the demo, so the load can fail only on
    // the replaced file.
    void refusesMalformedFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");

        const QByteArray key = "scale,item,keyed,weight\n";
        QTest::newRow("unknown scale code") << "item_key.csv" << key + "1,2,1,3\nX,5,1,1\n"
                                            << "item_key.csv:3: unknown scale code \"X\"";
        QTest::newRow("scale code in lower case") << "item_key.csv" << key + "ss,5,1,1\n"
                                                  << "item_key.csv:2: unknown scale code \"ss\"";
        QTest::newRow("item 0") << "item_key.csv" << key + "1,0,1,1\n"
                                << "item_key.csv:2: item 0 is out of range 1..175";
        QTest::newRow("item 176") << "item_key.csv" << key + "1,176,1,1\n"
                                  << "item_key.csv:2: item 176 is out of range 1..175";
        QTest::newRow("item not a number") << "item_key.csv" << key + "1,1a,1,1\n"
                                           << "item_key.csv:2: item \"1a\" is not a whole number";
        QTest::newRow("item with a blank") << "item_key.csv" << key + "1, 7,1,1\n"
                                           << "item_key.csv:2: item \" 7\" is not a whole number";
        // The expected message quotes the digits as a number out of range, not as text that fails
        // to parse. An int overflow must therefore surface as a range error.
        QTest::newRow("item too large for an int")
            << "item_key.csv" << key + "1,99999999999,1,1\n"
            << "item_key.csv:2: item 99999999999 is out of range 1..175";
        QTest::newRow("keyed 0") << "item_key.csv" << key + "1,2,0,1\n"
                                 << "item_key.csv:2: keyed answer \"0\" is neither 1 nor 2";
        QTest::newRow("keyed empty") << "item_key.csv" << key + "1,2,,1\n"
                                     << "item_key.csv:2: keyed answer \"\" is neither 1 nor 2";
        QTest::newRow("weight 4") << "item_key.csv" << key + "1,2,1,4\n"
                                  << "item_key.csv:2: weight 4 is out of range 1..3";
        QTest::newRow("weight 0") << "item_key.csv" << key + "1,2,1,0\n"
                                  << "item_key.csv:2: weight 0 is out of range 1..3";
        QTest::newRow("weight empty") << "item_key.csv" << key + "1,2,1,\n"
                                      << "item_key.csv:2: weight is empty";
        QTest::newRow("wrong header") << "item_key.csv" << QByteArray("scale,item,keyed\n1,2,1\n")
                                      << "item_key.csv:1: wrong header, expected scale,item,keyed,weight";
        // Same columns in another order are still wrong; only the message prefix is compared,
        // since the check is a substring match.
        QTest::newRow("header in another order")
            << "item_key.csv" << QByteArray("item,scale,keyed,weight\n") << "item_key.csv:1: wrong header";
        // Zero bytes still yield a line number, 1.
        QTest::newRow("empty file") << "item_key.csv" << QByteArray() << "item_key.csv:1: empty file";
        QTest::newRow("header only") << "item_key.csv" << key << "item_key.csv:1: no key entries";
        QTest::newRow("too many columns") << "item_key.csv" << key + "1,2,1,3\n1,3,1,1,9\n"
                                          << "item_key.csv:3: expected 4 columns, found 5";
        QTest::newRow("unterminated quote") << "item_key.csv" << key + "1,2,1,3\n\"1,3,1,1\n"
                                            << "item_key.csv:3: unterminated quoted field";
        QTest::newRow("text after a closing quote") << "item_key.csv" << key + "\"1\"x,3,1,1\n"
                                                    << "item_key.csv:2: text after a closing quote";
        QTest::newRow("invalid UTF-8") << "item_key.csv" << key + "1,2,1,3\n1,3,\xff,1\n"
                                       << "item_key.csv:3: not valid UTF-8 text";

        // Seven columns; floor rows leave high empty and ceiling rows leave low empty, as the rows
        // below require.
        const QByteArray br = "sex,scale,kind,low,high,br,notice\n";
        QTest::newRow("sex neither M nor F") << "br_tables.csv" << br + "W,Y,entry,0,0,0,\n"
                                             << "br_tables.csv:2: sex \"W\" is neither M nor F";
        QTest::newRow("table for V") << "br_tables.csv" << br + "M,V,entry,0,0,0,\n"
                                     << "br_tables.csv:2: unknown scale code \"V\"";
        QTest::newRow("table for X") << "br_tables.csv" << br + "M,X,entry,0,0,0,\n"
                                     << "br_tables.csv:2: unknown scale code \"X\"";
        QTest::newRow("bad kind") << "br_tables.csv" << br + "M,Y,step,0,0,0,\n"
                                  << "br_tables.csv:2: kind \"step\" is not entry, floor or ceiling";
        QTest::newRow("BR 122") << "br_tables.csv" << br + "M,1,entry,7,7,122,\n"
                                << "br_tables.csv:2: br 122 is out of range 0..121";
        QTest::newRow("BR negative") << "br_tables.csv" << br + "M,1,entry,7,7,-1,\n"
                                     << "br_tables.csv:2: br -1 is out of range 0..121";
        QTest::newRow("BR not a number") << "br_tables.csv" << br + "M,1,entry,7,7,6.5,\n"
                                         << "br_tables.csv:2: br \"6.5\" is not a whole number";
        QTest::newRow("low above high") << "br_tables.csv" << br + "M,1,entry,8,7,0,\n"
                                        << "br_tables.csv:2: low 8 is above high 7";
        QTest::newRow("entry without high") << "br_tables.csv" << br + "M,1,entry,8,,0,\n"
                                            << "br_tables.csv:2: high is empty";
        QTest::newRow("negative raw bound") << "br_tables.csv" << br + "M,1,entry,-1,3,0,\n"
                                            << "br_tables.csv:2: low -1 is out of range 0..32767";
        QTest::newRow("notice on an entry") << "br_tables.csv" << br + "M,1,entry,7,7,0,hi\n"
                                            << "br_tables.csv:2: notice must be empty in an entry";
        // Floor rules belong only to male tables, so a female floor is refused on its own line.
        QTest::newRow("floor in a female table") << "br_tables.csv" << br + "F,1,floor,7,,0,\n"
                                                 << "br_tables.csv:2: a female table has no floor rule";
        QTest::newRow("two floors") << "br_tables.csv"
                                    << br + "M,2,floor,7,,6,2 = Low score\nM,2,floor,8,,6,\n"
                                    << "br_tables.csv:3: second floor rule for M 2";
        QTest::newRow("floor with a high bound") << "br_tables.csv" << br + "M,2,floor,7,9,6,\n"
                                                 << "br_tables.csv:2: high must be empty in a floor rule";
        QTest::newRow("two ceilings")
            << "br_tables.csv"
            << br + "M,Y,ceiling,,22,100,y = High score\nM,Y,ceiling,,23,100,y = High score\n"
            << "br_tables.csv:3: second ceiling rule for M Y";
        QTest::newRow("ceiling with a low bound") << "br_tables.csv" << br + "M,Y,ceiling,3,22,100,x\n"
                                                  << "br_tables.csv:2: low must be empty in a ceiling rule";
        // A table with entries but no ceiling is reported at the line of its only row.
        QTest::newRow("table without ceiling") << "br_tables.csv" << br + "M,Y,entry,0,22,0,\n"
                                               << "br_tables.csv:2: table M Y has no ceiling rule";
        QTest::newRow("table without entries")
            << "br_tables.csv" << br + "M,Y,ceiling,,22,100,y = High score\n"
            << "br_tables.csv:2: table M Y has no entries";
        // Removes all F,PP rows and keeps the rest of the demo intact. Every kept line ends in
        // "\n", so the newline count is the number of the last line. A header plus 500 rows, for
        // example, gives 501.
        const QByteArray withoutFPP = tablesWithout("F,PP");
        const int lastLine = withoutFPP.count('\n');
        QTest::newRow("missing table")
            << "br_tables.csv" << withoutFPP << QString("br_tables.csv:%1: missing table F PP").arg(lastLine);
        QTest::newRow("line count after a quoted line break")
            << "br_tables.csv" << br + "M,Y,ceiling,,22,100,\"two\nlines\"\nM,Y,step,0,0,0,\n"
            << "br_tables.csv:4: kind \"step\" is not entry, floor or ceiling";
        // The comma inside quotes does not split the field, so the row has seven columns and fails
        // only on its non-empty notice.
        QTest::newRow("quoted notice with a comma is one column")
            << "br_tables.csv" << br + "M,Y,entry,0,0,0,\"a,b\"\n"
            << "br_tables.csv:2: notice must be empty in an entry";

        const QByteArray dis = "low,high,br\n";
        QTest::newRow("disclosure BR 101") << "disclosure_br.csv" << dis + "181,194,101\n"
                                           << "disclosure_br.csv:2: br 101 is out of range 0..100";
        // 190 falls inside 181-194, so the second band overlaps the first.
        QTest::newRow("overlapping bands") << "disclosure_br.csv" << dis + "181,194,5\n190,200,6\n"
                                           << "disclosure_br.csv:3: band 190-200 overlaps the band before it";
        QTest::newRow("unordered bands") << "disclosure_br.csv" << dis + "195,200,6\n181,194,5\n"
                                         << "disclosure_br.csv:3: band 181-194 is out of order";
        // Nothing covers 195, so the bands leave a gap between 194 and 196.
        QTest::newRow("gap between bands") << "disclosure_br.csv" << dis + "181,194,5\n196,200,6\n"
                                           << "disclosure_br.csv:3: gap between 194 and 196";
        QTest::newRow("band low above high") << "disclosure_br.csv" << dis + "194,181,5\n"
                                             << "disclosure_br.csv:2: low 194 is above high 181";
        QTest::newRow("no bands") << "disclosure_br.csv" << dis << "disclosure_br.csv:1: no bands";
        QTest::newRow("wrong column count") << "disclosure_br.csv" << dis + "181,194\n"
                                            << "disclosure_br.csv:2: expected 3 columns, found 2";
    }

    // Expects no inventory and an error that starts with the temporary folder's path and contains
    // "/" plus the expected tail. The message must therefore carry the file's full path, then line
    // and reason.
    void refusesMalformedFiles() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        Folder folder(file, content);
        const InventoryLoad load = loadInventory(folder.path());
        QVERIFY2(!load.inventory, "a malformed file was accepted");
        const QString error = u8(load.error);
        QVERIFY2(error.startsWith(folder.tmp.path()), qPrintable("the message names no file: " + error));
        QVERIFY2(error.contains("/" + expected),
                 qPrintable("got:      " + error + "\nexpected: " + expected));
    }

    // Each round deletes one file from a fresh demo copy. The message must be exactly the file's
    // full path plus ": missing file", with no line number.
    void refusesMissingFiles() {
        for (const char* name : kFiles) {
            Folder folder;
            QVERIFY(QFile::remove(folder.tmp.path() + "/" + name));
            const InventoryLoad load = loadInventory(folder.path());
            QVERIFY(!load.inventory);
            QCOMPARE(u8(load.error), folder.tmp.path() + "/" + name + ": missing file");
        }
        // A folder that does not exist at all is refused with its path in the message.
        const InventoryLoad none = loadInventory("/nonexistent/zemtal-inventory");
        QVERIFY(!none.inventory);
        QVERIFY2(u8(none.error).contains("/nonexistent/zemtal-inventory"), none.error.c_str());
    }

    // BOM, CRLF, quoted fields, '+' signs and blank lines are the format, not errors.
    void acceptsTheFormatsVariants() {
        // Rewrites the demo key with CRLF endings and the UTF-8 byte order mark first, and quotes
        // each V code at the start of a record. It also appends one extra empty CRLF line. The
        // loader must still read all 953 entries.
        QByteArray key = readDemo("item_key.csv");
        key.replace("\n", "\r\n");
        // Runs after the CRLF rewrite, so the pattern matches only a V code that starts a record.
        key.replace("\r\nV,", "\r\n\"V\",");
        key.prepend("\xEF\xBB\xBF");
        key.append("\r\n");
        QByteArray tables = readDemo("br_tables.csv");
        // Quoting the notice must give back the bare text, which the male Y ceiling check
        // confirms.
        tables.replace("y = High score", "\"y = High score\"");
        Folder folder("item_key.csv", key);
        // Overwrites br_tables.csv after Folder has copied the demo, since Folder replaces only
        // one file.
        QFile f(folder.tmp.path() + "/br_tables.csv");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(tables);
        f.close();
        const InventoryLoad load = loadInventory(folder.path());
        QVERIFY2(load.inventory, load.error.c_str());
        QCOMPARE(int(load.inventory->key.size()), 953);
        int vEntries = 0;
        for (const KeyEntry& e : load.inventory->key) vEntries += e.scale == pos("V");
        // Four V entries must be found although their codes were quoted.
        QCOMPARE(vEntries, 4);
        QCOMPARE(u8(load.inventory->table(Sex::Male, pos("Y")).ceiling.notice), QString("y = High score"));
        // Scale 1's notice was left unquoted and serves as a control.
        QCOMPARE(u8(load.inventory->table(Sex::Male, pos("1")).ceiling.notice), QString("1 = High score"));
    }

    // Loads the untouched demo and checks that its irregular rows survive loading as written:
    // overlaps, gaps, dips, a repeated item and an entry past the ceiling bound.
    void demoFolderLoadsWithItsIrregularEntries() {
        const InventoryLoad load = loadInventory(demoDir().toStdString());
        QVERIFY2(load.inventory, load.error.c_str());
        const Inventory& inv = *load.inventory;
        QVERIFY(inv.demo);

        // Rows every key and table of this inventory shows.
        auto hasKey = [&](const char* scale, int item, char keyed, int weight) {
            // A row counts only if scale, item, keyed answer and weight all match.
            for (const KeyEntry& e : inv.key)
                if (e.scale == pos(scale) && e.item == item && e.keyed == keyed && e.weight == weight)
                    return true;
            return false;
        };
        QVERIFY(hasKey("1", 2, '1', 3));
        QVERIFY(hasKey("1", 14, '2', 1));
        // Item 22 is listed twice under T with weights 2 and 1, and both rows must be kept.
        QVERIFY(hasKey("T", 22, '1', 2));
        QVERIFY(hasKey("T", 22, '1', 1));
        // Summing T's weights, with item 22 counted twice, gives the largest raw score, 90.
        int tLargest = 0;
        for (const KeyEntry& e : inv.key)
            if (e.scale == pos("T")) tLargest += e.weight;
        QCOMPARE(tLargest, 90);

        const BrTable& mY = inv.table(Sex::Male, pos("Y"));
        QCOMPARE(entryFor(mY, 0)->br, 0);
        QCOMPARE(entryFor(mY, 22)->br, 100);
        // Female P opens with a range entry, raw 0-2, at BR 7 rather than 0.
        const BrTable& fP = inv.table(Sex::Female, pos("P"));
        QCOMPARE(fP.entries.front().low, 0);
        QCOMPARE(fP.entries.front().high, 2);
        QCOMPARE(fP.entries.front().br, 7);

        // File order is kept: the first entry of female Y covers 0-3 and hides the single 3.
        const BrTable& fY = inv.table(Sex::Female, pos("Y"));
        QCOMPARE(fY.entries[0].low, 0);
        QCOMPARE(fY.entries[0].high, 3);
        QCOMPARE(fY.entries[1].low, 3);
        QCOMPARE(fY.entries[1].high, 3);
        // Pointer equality proves the lookup of raw 3 took the wider first entry, not the
        // single-value one.
        QCOMPARE(entryFor(fY, 3), &fY.entries[0]);
        // Female Z has no entry for raw 23; loading keeps the hole.
        QVERIFY(!entryFor(inv.table(Sex::Female, pos("Z")), 23));
        // Female 6A's ceiling bound is 55, yet an entry for raw 56 exists and gives BR 121.
        const BrTable& f6A = inv.table(Sex::Female, pos("6A"));
        QCOMPARE(f6A.ceiling.bound, 55);
        QVERIFY(entryFor(f6A, 56));
        QCOMPARE(entryFor(f6A, 56)->br, 121);
        // Each of these female tables has exactly one place where BR drops as the raw score rises.
        for (const char* scale : {"6B", "SS", "CC"}) {
            const auto& es = inv.table(Sex::Female, pos(scale)).entries;
            int dips = 0;
            // Counts adjacent pairs whose later entry has the lower BR.
            for (std::size_t k = 1; k < es.size(); ++k) dips += es[k].br < es[k - 1].br;
            QVERIFY2(dips == 1, scale);
        }
        const BrTable& m2 = inv.table(Sex::Male, pos("2"));
        QVERIFY(m2.floor);
        QCOMPARE(m2.floor->bound, 7);
        QCOMPARE(m2.floor->br, 6);
        QCOMPARE(u8(m2.floor->notice), QString("2 = Low score"));
        // Male 1 has a floor rule with an empty notice; dereferencing floor also requires the rule
        // to exist.
        QVERIFY(!inv.table(Sex::Male, pos("1")).floor->notice.size());

        // Returns the first band holding x, or a band of -1s so that a missing band fails the
        // comparisons instead of being dereferenced.
        auto band = [&](int x) {
            for (const DisclosureBand& b : inv.disclosure)
                if (b.low <= x && x <= b.high) return b;
            return DisclosureBand{-1, -1, -1};
        };
        // 181 and 557 are the ends of the range the shape check expects the bands to cover.
        QCOMPARE(band(181).low, 181);
        QCOMPARE(band(181).high, 194);
        QCOMPARE(band(181).br, 5);
        QCOMPARE(band(320).high, 344);
        QCOMPARE(band(320).br, 55);
        QCOMPARE(band(557).low, 545);
        QCOMPARE(band(557).br, 97);
    }

    // The demo, irregular rows included, must produce no warnings. Any warnings are listed one per
    // line in the failure message.
    void demoHasThePublishedShape() {
        const InventoryLoad load = loadInventory(demoDir().toStdString());
        QVERIFY2(load.inventory, load.error.c_str());
        const auto warnings = checkInventoryShape(*load.inventory);
        QString all;
        for (const auto& w : warnings) all += "\n  " + u8(w);
        QVERIFY2(warnings.empty(), qPrintable("deviations of the demo:" + all));
    }

    // One row per alteration, named after it and carrying only its index into alterations().
    void shapeCheckNamesTheDeviation_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(alterations().size()); ++i) QTest::newRow(alterations()[i].name) << i;
    }

    // Loads a fresh demo for each row so that changes never accumulate, then applies one
    // alteration. The test passes if any warning contains the expected text; on failure it prints
    // every warning, or "none".
    void shapeCheckNamesTheDeviation() {
        QFETCH(int, index);
        const Alteration& alteration = alterations()[index];
        // Not const, because apply mutates the loaded inventory.
        InventoryLoad load = loadInventory(demoDir().toStdString());
        QVERIFY2(load.inventory, load.error.c_str());
        alteration.apply(*load.inventory);
        const auto warnings = checkInventoryShape(*load.inventory);
        QString all;
        bool found = false;
        for (const auto& w : warnings) {
            all += "\n  " + u8(w);
            found = found || u8(w).contains(QString::fromUtf8(alteration.warning));
        }
        QVERIFY2(found,
                 qPrintable(QString("expected a warning containing \"%1\"; got:%2")
                                .arg(QString::fromUtf8(alteration.warning), all.isEmpty() ? " none" : all)));
    }

    // Damaged copies of the demo files: every one either loads or is refused with a
    // "file:line: reason" message; none may crash the loader or the shape check.
    void damagedFilesNeverCrash() {
        // The fixed seed makes the 150 rounds apply the same damage on every run, so a failure
        // reproduces.
        QRandomGenerator rng(1234);
        for (int round = 0; round < 150; ++round) {
            const QString name = kFiles[round % 3];
            QByteArray bytes = readDemo(name);
            // Between 1 and 8 edits per round.
            const int edits = 1 + int(rng.bounded(8));
            for (int e = 0; e < edits; ++e) {
                // The position is drawn from the current size, which shrinks as edits delete and
                // truncate.
                const int at = int(rng.bounded(quint32(bytes.size())));
                switch (rng.bounded(4)) {
                case 0:
                    // Overwrites one byte with any value, including invalid UTF-8.
                    bytes[at] = char(rng.bounded(256));
                    break;
                case 1:
                    // Removes 0 to 39 bytes starting at the position.
                    bytes.remove(at, int(rng.bounded(40)));
                    break;
                case 2:
                    // Indexing the four-character literal picks a quote, a comma, a quote or a
                    // newline, so a quote is twice as likely as either of the others.
                    bytes.insert(at, "\",\"\n"[rng.bounded(4)]);
                    break;
                case 3:
                    bytes.truncate(at);
                    break;
                }
                // Once nothing is left there is no position to edit; the empty file is then loaded
                // like any other.
                if (bytes.isEmpty()) break;
            }
            Folder folder(name, bytes);
            const InventoryLoad load = loadInventory(folder.path());
            // A damaged file that still loads must get through the shape check; its warnings are
            // not examined.
            if (load.inventory) {
                checkInventoryShape(*load.inventory);
            } else {
                const QString error = u8(load.error);
                // A refusal must start with the damaged file's full path and a colon, as in
                // "file:line: reason".
                QVERIFY2(error.startsWith(folder.tmp.path() + "/" + name + ":"), qPrintable(error));
            }
        }
    }
};

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestInventory)
#include "test_inventory.moc"
