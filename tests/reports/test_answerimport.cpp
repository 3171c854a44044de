// Answer files and answer spreadsheets from outside: fixtures made by openpyxl, xlwt,
// LibreOffice and sqlite3, and hostile files built here, each refused with a reason.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "reports/answerimport.h"
#include "reports/answervalues.h"
#include "reports/workbook.h"

using namespace zemtal;
using namespace zemtal::reports;

// QFETCH and addColumn need a registered metatype, so the failure enums can be used as data
// columns.
Q_DECLARE_METATYPE(zemtal::reports::ImportFailure)
Q_DECLARE_METATYPE(zemtal::reports::WorkbookFailure)

namespace {

// Joins the compile-time fixture folder ZEMTAL2_FIXTURES with the file name.
QString fixture(const char* name) {
    return QStringLiteral(ZEMTAL2_FIXTURES "/") + QLatin1String(name);
}

// Every fixture and hand-made workbook here must carry "ZEMTAL-II" in Z3, as tagRow does, because
// that is the sheet name the readers check.
ExchangeConfig config() {
    ExchangeConfig c;
    c.sheetName = QStringLiteral("ZEMTAL-II");
    c.siteAddress = QStringLiteral("www.example.org");
    return c;
}

// Joins the item numbers of the refused answers in the reader's order, for example "6,7,8,9", so
// the whole list can be checked with one QCOMPARE.
QString refusedItems(const LoadedAnswers& a) {
    QStringList items;
    for (const RefusedAnswer& r : a.refused) items << QString::number(r.item);
    return items.join(',');
}

// A zip of parts, each given whole or produced in pieces by a generator (for large parts).
struct Part {
    QString name;
    // Written before any generated pieces.
    QByteArray bytes;
    std::function<bool(QByteArray&)> more; // appends the next piece; false when done
};

// Each part becomes one zip entry: its bytes first, then the pieces from `more` until it returns
// false. The piece filled during that last call is still written, which is how the generators in
// writeWorkbook append their closing tags.
void writeZip(const QString& path, const QList<Part>& parts) {
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const Part& p : parts) {
        QuaZipFile f(&zip);
        QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name)));
        f.write(p.bytes);
        if (p.more) {
            QByteArray piece;
            while (p.more(piece)) {
                f.write(piece);
                // Cleared after each write, so the generator always appends to an empty buffer.
                piece.clear();
            }
            // Holds whatever the final call appended, such as </sheetData></worksheet>.
            f.write(piece);
        }
        f.close();
        // Zero means QuaZip reported no error for this entry.
        QCOMPARE(f.getZipError(), 0);
    }
    zip.close();
}

const QByteArray kContentTypes = "<?xml version=\"1.0\"?><Types "
                                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
const QByteArray kRootRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const QByteArray kWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"ZEMTAL-II\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// rId1 is resolved relative to xl/. rId2 has an absolute target starting with "/", so the reader
// must resolve shared strings from the package root. handMadeWorkbook depends on this.
const QByteArray kWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"/xl/sharedStrings.xml\"/></Relationships>";
const QByteArray kSheetHead =
    "<?xml version=\"1.0\"?><worksheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";

// A minimal hand-made workbook: the given sheet body and shared strings.
void writeWorkbook(const QString& path, const QByteArray& sheetRows, const QByteArray& strings = {},
                   const std::function<bool(QByteArray&)>& moreRows = {},
                   const std::function<bool(QByteArray&)>& moreStrings = {}) {
    // The four parts every hand-made workbook shares: content types, the root relationship to
    // xl/workbook.xml, the workbook with its one sheet, and the workbook relationships.
    QList<Part> parts{{"[Content_Types].xml", kContentTypes, {}},
                      {"_rels/.rels", kRootRels, {}},
                      {"xl/workbook.xml", kWorkbook, {}},
                      {"xl/_rels/workbook.xml.rels", kWorkbookRels, {}}};
    Part sheet{"xl/worksheets/sheet1.xml", kSheetHead + sheetRows, {}};
    // The flag is captured by reference, so the tail is added exactly once. When moreRows is
    // absent or reports done, the same call appends the tail and returns false, and writeZip then
    // writes that piece. The locals live until writeZip returns inside this function.
    bool tailWritten = false;
    sheet.more = [&, moreRows](QByteArray& piece) {
        if (moreRows && moreRows(piece)) return true;
        if (!tailWritten) {
            piece += kSheetTail;
            tailWritten = true;
        }
        return false;
    };
    parts << sheet;
    // The shared-strings part is added only when strings are given or generated. The relationship
    // rId2 is present either way.
    if (!strings.isEmpty() || moreStrings) {
        Part sst{
            "xl/sharedStrings.xml",
            "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                strings,
            {}};
        bool sstTail = false;
        // Same pattern as the sheet: the caller's pieces first, then a single </sst> on the final
        // call.
        sst.more = [&, moreStrings](QByteArray& piece) {
            if (moreStrings && moreStrings(piece)) return true;
            if (!sstTail) {
                piece += "</sst>";
                sstTail = true;
            }
            return false;
        };
        parts << sst;
    }
    writeZip(path, parts);
}

// Row 3 holding the tag as an inline string in Z3, the cell the reader compares with
// config().sheetName.
QByteArray tagRow() {
    return "<row r=\"3\"><c r=\"Z3\" t=\"inlineStr\"><is><t>ZEMTAL-II</t></is></c></row>";
}

} // namespace

class TestAnswerImport : public QObject {
    Q_OBJECT

private slots:
    // Accepted means exactly 1 or 2 once blanks and tabs are trimmed. An empty or all-blank value
    // is accepted as an empty answer, meaning unanswered. Anything else gives no value: 0, 3, "1
    // 2", 11, an error text or a non-ASCII digit.
    void answerValue_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");
        QTest::newRow("one") << "1" << true << "1";
        QTest::newRow("two") << "2" << true << "2";
        QTest::newRow("leading blank") << " 1" << true << "1";
        QTest::newRow("blanks and tab") << "\t2  " << true << "2";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("only blanks") << "   " << true << "";
        QTest::newRow("three") << "3" << false << "";
        QTest::newRow("zero") << "0" << false << "";
        QTest::newRow("two answers") << "1 2" << false << "";
        QTest::newRow("eleven") << "11" << false << "";
        QTest::newRow("error value") << "#DIV/0!" << false << "";
        QTest::newRow("persian digit one") << QString::fromUtf8("۱") << false << "";
    }
    // An accepted blank returns an empty string, the same as unanswered. Only a missing optional
    // means refused.
    void answerValue() {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        const auto got = answerFromValue(value);
        QCOMPARE(got.has_value(), accepted);
        if (got) QCOMPARE(*got, answer);
    }

    // numberText turns a numeric cell into the text that answerFromValue judges. 2.0 becomes "2",
    // so it is accepted. 0.9999999 keeps its digits rather than rounding to "1", so it is refused.
    // 1e20 comes out in exponent form.
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1.0 << "1";
        QTest::newRow("2.0") << 2.0 << "2";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("almost one") << 0.9999999 << "0.9999999";
        QTest::newRow("huge") << 1e20 << "1e+20";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(reports::numberText(value), text);
    }

    // Letters then digits, with letters counted base 26 from A=1: AA = 26 + 1 = 27, and XFD =
    // 24·676 + 6·26 + 4 = 16384. That is the last column, as 1048576 is the last row. Lower case
    // is accepted. "$", a missing part, row 0 or anything past either limit is rejected.
    void cellReference_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("C2") << "C2" << 2 << 3;
        QTest::newRow("Z3") << "Z3" << 3 << 26;
        QTest::newRow("AA10") << "AA10" << 10 << 27;
        QTest::newRow("XFD1048576") << "XFD1048576" << 1048576 << 16384;
        QTest::newRow("lower case") << "c176" << 176 << 3;
        QTest::newRow("no row") << "C" << 0 << 0;
        QTest::newRow("no column") << "12" << 0 << 0;
        QTest::newRow("row zero") << "C0" << 0 << 0;
        QTest::newRow("past last row") << "A1048577" << 0 << 0;
        QTest::newRow("past last column") << "XFE1" << 0 << 0;
        QTest::newRow("absolute") << "$C$2" << 0 << 0;
    }
    void cellReference() {
        QFETCH(QString, reference);
        QFETCH(int, row);
        QFETCH(int, column);
        int r = 0, c = 0;
        // On rejection only the return value is checked; r and c may hold anything.
        QCOMPARE(parseCellReference(reference, &r, &c), row > 0);
        if (row > 0) {
            QCOMPARE(r, row);
            QCOMPARE(c, column);
        }
    }

    // Items read from files made by other programs.
    void fixtureItems_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("answer");
        // The three spreadsheets share one layout, so the same rows apply to each: item n is in
        // C(n+1), for example item 175 in C176. Items 6 and 10 show that a refused or empty cell
        // leaves an empty answer.
        const char* sheets[] = {"answers-openpyxl.xlsx", "answers-xlwt.xls", "marker-other-case.xlsx"};
        for (const char* f : sheets) {
            QTest::addRow("%s number 1", f) << fixture(f) << 1 << "1";
            QTest::addRow("%s number 2.0", f) << fixture(f) << 2 << "2";
            QTest::addRow("%s string", f) << fixture(f) << 3 << "2";
            QTest::addRow("%s leading blank", f) << fixture(f) << 4 << "1";
            QTest::addRow("%s trailing blank", f) << fixture(f) << 5 << "2";
            QTest::addRow("%s refused 3", f) << fixture(f) << 6 << "";
            QTest::addRow("%s empty string", f) << fixture(f) << 10 << "";
            QTest::addRow("%s no cell", f) << fixture(f) << 11 << "";
            QTest::addRow("%s item 100", f) << fixture(f) << 100 << "1";
            QTest::addRow("%s item 174", f) << fixture(f) << 174 << "2";
            QTest::addRow("%s item 175 (C176)", f) << fixture(f) << 175 << "1";
        }
        // FreeXL hands booleans over as the numbers 0 and 1: TRUE in an .xls reads as 1.
        QTest::newRow("xls boolean TRUE") << fixture("answers-xlwt.xls") << 8 << "1";
        // A sheet that ends at row 101 leaves the later items unanswered; it does not fail the
        // read.
        QTest::newRow("only rows 2..101: item 100") << fixture("rows-2-to-101.xlsx") << 100 << "1";
        QTest::newRow("only rows 2..101: item 101") << fixture("rows-2-to-101.xlsx") << 101 << "";
        QTest::newRow("only rows 2..101: item 175") << fixture("rows-2-to-101.xlsx") << 175 << "";
        // Formula cells are read through their stored results. =1/0 stores an error value, which
        // is refused and leaves the item empty.
        QTest::newRow("formula =0+1") << fixture("formulas-libreoffice.xlsx") << 1 << "1";
        QTest::newRow("formula =1+1") << fixture("formulas-libreoffice.xlsx") << 2 << "2";
        QTest::newRow("formula =1/0") << fixture("formulas-libreoffice.xlsx") << 3 << "";
        QTest::newRow("formulas: plain item") << fixture("formulas-libreoffice.xlsx") << 12 << "2";
        // The SQLite answer file goes through the same readAnswerSource call and the same item
        // numbering.
        QTest::newRow("answer file: first row only") << fixture("answers.ZEMTAL-2") << 1 << "1";
        QTest::newRow("answer file: text") << fixture("answers.ZEMTAL-2") << 3 << "2";
        QTest::newRow("answer file: blank") << fixture("answers.ZEMTAL-2") << 4 << "1";
        QTest::newRow("answer file: NULL") << fixture("answers.ZEMTAL-2") << 11 << "";
        QTest::newRow("answer file: B2") << fixture("answers.ZEMTAL-2") << 101 << "1";
        QTest::newRow("answer file: last") << fixture("answers.ZEMTAL-2") << 175 << "1";
    }
    // items is 0-based, so item n is items[n - 1]. The test fails at once if the source is not
    // read at all.
    void fixtureItems() {
        QFETCH(QString, file);
        QFETCH(int, item);
        QFETCH(QString, answer);
        const ImportResult r = readAnswerSource(file, config());
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(r.answers.items[item - 1], answer);
    }

    void refusedValues_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("firstValue");
        // The exact list and order of the refused items, plus the original text of the first one.
        // Item 8 is missing from the xls list because FreeXL reads TRUE as the number 1, which is
        // accepted (see fixtureItems_data).
        QTest::newRow("openpyxl") << fixture("answers-openpyxl.xlsx") << "6,7,8,9"
                                  << "3";
        QTest::newRow("xlwt") << fixture("answers-xlwt.xls") << "6,7,9"
                              << "3";
        QTest::newRow("formula error") << fixture("formulas-libreoffice.xlsx") << "3"
                                       << "#DIV/0!";
        // sqlite3 stored 2.0 as the text "2.0" in a TEXT field: not an answer.
        QTest::newRow("answer file") << fixture("answers.ZEMTAL-2") << "2,6,7,8,9"
                                     << "2.0";
    }
    void refusedValues() {
        QFETCH(QString, file);
        QFETCH(QString, items);
        QFETCH(QString, firstValue);
        const ImportResult r = readAnswerSource(file, config());
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(refusedItems(r.answers), items);
        QCOMPARE(r.answers.refused.first().value, firstValue);
        // A refused value is never kept as an answer: its slot stays empty.
        for (const RefusedAnswer& x : r.answers.refused) QVERIFY(r.answers.items[x.item - 1].isEmpty());
    }

    void kindByContent() {
        // Names do not decide: an answer file named .xlsx and a workbook named .ZEMTAL-2.
        QTemporaryDir dir;
        const QString fakeXlsx = dir.filePath("answers.xlsx");
        const QString fakeAnswerFile = dir.filePath("form.ZEMTAL-2");
        QVERIFY(QFile::copy(fixture("answers.ZEMTAL-2"), fakeXlsx));
        QVERIFY(QFile::copy(fixture("answers-openpyxl.xlsx"), fakeAnswerFile));
        // The copies keep their content under swapped extensions, so only the bytes can give
        // detectSource the right kind.
        QCOMPARE(detectSource(fakeXlsx), SourceKind::AnswerFile);
        QCOMPARE(detectSource(fakeAnswerFile), SourceKind::Xlsx);
        QCOMPARE(detectSource(fixture("answers-xlwt.xls")), SourceKind::Xls);
        QVERIFY(readAnswerSource(fakeXlsx, config()).ok());
        QVERIFY(readAnswerSource(fakeAnswerFile, config()).ok());
    }

    void refusedFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ImportFailure>("failure");
        QTest::addColumn<QString>("reason");
        // The reason quotes Z3 with its trailing blank: the tag must match exactly and is not
        // trimmed, unlike answer values.
        QTest::newRow("Z3 with a trailing blank (.xlsx)")
            << fixture("tag-with-blank.xlsx") << ImportFailure::WrongTag << "holds \"ZEMTAL-II \"";
        QTest::newRow("Z3 with a trailing blank (.xls)")
            << fixture("tag-with-blank.xls") << ImportFailure::WrongTag << "holds \"ZEMTAL-II \"";
        QTest::newRow("no marker sheet (.xlsx)")
            << fixture("no-marker-sheet.xlsx") << ImportFailure::BadSpreadsheet << "no sheet named ZEMTAL-II";
        QTest::newRow("no marker sheet (.xls)")
            << fixture("no-marker-sheet.xls") << ImportFailure::BadSpreadsheet << "no sheet named ZEMTAL-II";
        // A file that is neither SQLite nor a workbook is NotRecognised. A SQLite file with the
        // wrong schema (a table missing, Answer being a view, a field missing or computed fields)
        // is AnswerFileRefused.
        QTest::newRow("text file") << fixture("not-sqlite.ZEMTAL-2") << ImportFailure::NotRecognised
                                   << "neither an answer file nor a workbook";
        QTest::newRow("SQLite with other tables")
            << fixture("other-tables.ZEMTAL-2") << ImportFailure::AnswerFileRefused
            << "lacks the table Answer";
        QTest::newRow("a field missing")
            << fixture("missing-field.ZEMTAL-2") << ImportFailure::AnswerFileRefused << "lacks the field 150";
        QTest::newRow("Answer is a view") << fixture("answer-view.ZEMTAL-2")
                                          << ImportFailure::AnswerFileRefused << "lacks the table Answer";
        QTest::newRow("computed field")
            << fixture("computed-field.ZEMTAL-2") << ImportFailure::AnswerFileRefused << "computed fields";
        // Found by fuzzing: FreeXL reads past a buffer on this file; the read runs in a child
        // process, so the program only sees a refused file.
        QTest::newRow("xls that FreeXL overreads")
            << fixture("freexl-overread.xls") << ImportFailure::BadSpreadsheet << "freexl-overread.xls";
        // A path that does not exist is not an I/O error here but NotRecognised, with its own
        // reason.
        QTest::newRow("missing file")
            << fixture("no-such-file.xlsx") << ImportFailure::NotRecognised << "does not exist";
    }
    // The reason only has to contain the expected fragment, so the wording around it can change
    // without breaking the test.
    void refusedFiles() {
        QFETCH(QString, file);
        QFETCH(ImportFailure, failure);
        QFETCH(QString, reason);
        const ImportResult r = readAnswerSource(file, config());
        QCOMPARE(r.failure, failure);
        QVERIFY2(r.reason.contains(reason), qPrintable(r.reason));
    }

    void answerFileReaderRefusesOtherFiles() {
        // The window's answer-file command reads only answer files, whatever the content.
        for (const char* f : {"not-sqlite.ZEMTAL-2", "answers-openpyxl.xlsx"}) {
            // readAnswerFile takes no config. Even a valid workbook is refused by it with the same
            // failure as a text file.
            const ImportResult r = readAnswerFile(fixture(f));
            QCOMPARE(r.failure, ImportFailure::AnswerFileRefused);
            QVERIFY2(r.reason.contains("not a database file"), qPrintable(r.reason));
        }
    }

    void failureMessages() {
        const ExchangeConfig c = config();
        // BadSpreadsheet shows as "Error A4", an information box whose text ends with
        // config().siteAddress. WrongTag shows as "Error A1". AnswerFileRefused is a warning with
        // its own title.
        const ImportMessage a4 = failureMessage(ImportFailure::BadSpreadsheet, c);
        QCOMPARE(a4.title, "Error A4");
        QCOMPARE(a4.kind, MessageKind::Information);
        QCOMPARE(a4.text, QString::fromUtf8("اين فايل دستكاري شده و يا اشتباه انتخاب شده است\n"
                                            " لطفا فايل اصلي را از سايت دانلود كنيد \n\n"
                                            " آدرس سايت \n www.example.org "));
        const ImportMessage a1 = failureMessage(ImportFailure::WrongTag, c);
        QCOMPARE(a1.title, "Error A1");
        QCOMPARE(a1.text, QString::fromUtf8(" فايل انتخاب شده قابل بارگذاري نيست "));
        const ImportMessage file = failureMessage(ImportFailure::AnswerFileRefused, c);
        QCOMPARE(file.kind, MessageKind::Warning);
        QCOMPARE(file.title, QString::fromUtf8("انتخاب فايل"));
    }

    void configFromIni() {
        QTemporaryDir dir;
        const QString ini = dir.filePath("zemtal2.ini");
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // With only [links], the sheet name falls back to "ZEMTAL-II". The site address skips
            // the empty site1 and takes site2; host is not used for it.
            f.write("[links]\nsite1=\nsite2=www.second.example\nhost=http://host.example\n");
        }
        ExchangeConfig c = ExchangeConfig::loadFile(ini);
        QCOMPARE(c.sheetName, "ZEMTAL-II");
        QCOMPARE(c.siteAddress, "www.second.example");
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::Append));
            f.write("[exchange]\nsheet=clinic.example\nsite=www.maker.example\n");
        }
        // Once an [exchange] section exists, its sheet and site take precedence over the defaults
        // and over [links].
        c = ExchangeConfig::loadFile(ini);
        QCOMPARE(c.sheetName, "clinic.example");
        QCOMPARE(c.siteAddress, "www.maker.example");
    }

    void answerFileRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.ZEMTAL-2");
        data::AnswerSheet items;
        // Item n is empty when n % 7 == 0 and otherwise 1 + n % 2: n = 7 is empty, n = 8 gives
        // "1", n = 9 gives "2".
        for (int n = 1; n <= data::kItemCount; ++n)
            items[n - 1] = n % 7 == 0 ? QString() : QString::number(1 + n % 2);
        // The second argument holds a quote and SQL comment syntax. The write must still succeed
        // and read back every item unchanged.
        QVERIFY(writeAnswerFile(path, "5'; DROP TABLE Answer; --", items, "C").ok);
        const ImportResult r = readAnswerFile(path);
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QVERIFY(r.answers.refused.isEmpty());
        QVERIFY(r.answers.items == items);
        // Replacing keeps nothing of the old file.
        items.fill(QStringLiteral("2"));
        // Overwriting an existing file must return only the new items and leave that single file
        // in the folder.
        QVERIFY(writeAnswerFile(path, "6", items).ok);
        QVERIFY(readAnswerFile(path).answers.items == items);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.ZEMTAL-2"});
    }

    // Hand-made workbooks: inline strings, rich text, cells without references, shared
    // strings behind a relationship with an absolute target.
    void handMadeWorkbook() {
        QTemporaryDir dir;
        const QString path = dir.filePath("hand.xlsx");
        // Row 2: C2 takes shared string 1, whose two runs join to " 1". Row 4: the three cells
        // have no references, so they fall in A, B and C in order, making the third one item 3. C5
        // is a boolean, C6 an error, C7 a numeric formula with 1.0 stored, C8 a string formula
        // with "2" stored.
        writeWorkbook(
            path,
            "<row r=\"2\"><c r=\"C2\" t=\"s\"><v>1</v></c></row>" + tagRow() +
                "<row r=\"4\"><c/><c/><c t=\"inlineStr\"><is><r><t>2</t></r><rPh><t>x</t></rPh></is></c></row>"
                "<row r=\"5\"><c r=\"C5\" t=\"b\"><v>1</v></c></row>"
                "<row r=\"6\"><c r=\"C6\" t=\"e\"><v>#N/A</v></c></row>"
                "<row r=\"7\"><c r=\"C7\"><f>A1</f><v>1.0</v></c></row>"
                "<row r=\"8\"><c r=\"C8\" t=\"str\"><f>\"2\"</f><v>2</v></c></row>",
            "<si><t>x</t></si><si><r><t xml:space=\"preserve\"> </t></r><r><t>1</t></r></si>");
        // The shared strings can only be reached through rId2's absolute target, so reading C2
        // correctly proves that path was resolved.
        const ImportResult r = readSpreadsheet(path, config());
        QVERIFY2(r.ok(), qPrintable(r.reason));
        QCOMPARE(r.answers.items[0], "1"); // shared string " 1" from two runs
        QCOMPARE(r.answers.items[2], "2"); // inline rich text, phonetic run left out
        QCOMPARE(r.answers.items[5], "1"); // number formula result 1.0
        QCOMPARE(r.answers.items[6], "2"); // string formula result
        // Items 4 and 5 (C5 and C6) are refused. The boolean is reported as "TRUE" and the error
        // as its own text.
        QCOMPARE(refusedItems(r.answers), "4,5");
        QCOMPARE(r.answers.refused[0].value, "TRUE");
        QCOMPARE(r.answers.refused[1].value, "#N/A");
    }

    // Hostile workbooks: each refused with a reason, quickly and in bounded memory.
    void hostileWorkbooks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason");
        // Only the million-row sheet is accepted. An empty reason matches any text, since
        // contains("") is true.
        QTest::newRow("zip bomb") << "bomb" << false << "too large";
        QTest::newRow("huge shared strings") << "strings" << false << "too large";
        QTest::newRow("million rows") << "rows" << true << "";
        QTest::newRow("string index past the end") << "badindex" << false << "does not exist";
        QTest::newRow("zip that is not a workbook") << "notworkbook" << false << "not a workbook";
        QTest::newRow("entity expansion") << "entities" << false << "document type";
        QTest::newRow("truncated") << "truncated" << false << "";
        QTest::newRow("random bytes behind a zip header") << "garbage" << false << "not a zip archive";
        QTest::newRow("xls FreeXL rejects") << "badxls" << false << "";
        QTest::newRow("truncated xls") << "truncatedxls" << false << "";
        QTest::newRow("huge file") << "hugefile" << false << "more than a workbook form can";
    }
    void hostileWorkbooks() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath("hostile.xlsx");
        if (kind == "bomb") {
            // 200 MB of blanks inside the sheet: the declared size alone refuses it.
            qint64 left = 200ll << 20;
            // 200 pieces of 1 MiB blanks, 200 << 20 = 209715200 bytes in total. Blanks compress to
            // very little, so the archive is small while the entry declares 200 MiB.
            writeWorkbook(path, tagRow(), {}, [&left](QByteArray& piece) {
                if (left <= 0) return false;
                piece = QByteArray(1 << 20, ' ');
                left -= piece.size();
                return true;
            });
        } else if (kind == "strings") {
            // Z3 refers to the last of 3 million shared strings (about 90 MB).
            int n = 0;
            // Z3 is a shared-string reference, so finding the tag requires the string table. The
            // leading "a" plus 300 calls of 10000 strings makes 3000001 entries.
            writeWorkbook(path, "<row r=\"3\"><c r=\"Z3\" t=\"s\"><v>2999999</v></c></row>",
                          "<si><t>a</t></si>", {}, [&n](QByteArray& piece) {
                              if (n >= 3000000) return false;
                              for (int i = 0; i < 10000; ++i, ++n)
                                  piece += "<si><t>ZEMTAL-II string</t></si>";
                              return true;
                          });
        } else if (kind == "rows") {
            // Each call adds 10000 rows, starting at row 4, until row reaches 1000000. That takes
            // 100 calls and ends at row 1000003. Only rows 2 to 176 count as answers, and the rest
            // must be passed over.
            int row = 3;
            writeWorkbook(path, "<row r=\"2\"><c r=\"C2\"><v>2</v></c></row>" + tagRow(), {},
                          [&row](QByteArray& piece) {
                              if (row >= 1000000) return false;
                              for (int i = 0; i < 10000; ++i) {
                                  ++row;
                                  piece += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"C" +
                                           QByteArray::number(row) + "\"><v>1</v></c></row>";
                              }
                              return true;
                          });
        } else if (kind == "badindex") {
            // Index 5 against a table holding a single string.
            writeWorkbook(path, "<row r=\"3\"><c r=\"Z3\" t=\"s\"><v>5</v></c></row>",
                          "<si><t>ZEMTAL-II</t></si>");
        } else if (kind == "notworkbook") {
            // A valid zip with none of the workbook parts.
            writeZip(path, {{"word/document.xml", "<document/>", {}}, {"readme.txt", "hello", {}}});
        } else if (kind == "entities") {
            // Entities nested three deep, expanding to 90 copies of "lol" in the sheet name. The
            // expected reason shows the document type declaration itself is refused.
            QByteArray workbook =
                "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                "<workbook><sheets><sheet name=\"&lol3;\"/></sheets></workbook>";
            writeZip(path, {{"_rels/.rels", kRootRels, {}}, {"xl/workbook.xml", workbook, {}}});
        } else if (kind == "truncated" || kind == "garbage") {
            QFile in(fixture("answers-openpyxl.xlsx"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            // Half the bytes of a valid .xlsx cuts off the end of the archive, where a zip keeps
            // its central directory. "garbage" keeps only the local-header signature, followed by
            // 5000 bytes of 0x7f.
            if (kind == "truncated")
                bytes.truncate(bytes.size() / 2);
            else
                bytes = "PK\x03\x04" + QByteArray(5000, '\x7f');
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        } else if (kind == "badxls" || kind == "truncatedxls") {
            path = dir.filePath("hostile.xls");
            QFile in(fixture("answers-xlwt.xls"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            if (kind == "truncatedxls")
                bytes.truncate(3000);
            else
                for (int i = 512; i < bytes.size(); i += 7) bytes[i] = char(bytes[i] ^ 0x5a);
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        } else if (kind == "hugefile") {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("PK\x03\x04");
            // A 65 MiB file, zeros after the zip signature, refused with a reason about its size.
            QVERIFY(out.resize(65ll << 20)); // sparse
        }
        QElapsedTimer clock;
        clock.start();
        const ImportResult r = readSpreadsheet(path, config());
        QCOMPARE(r.ok(), accepted);
        if (!accepted) {
            // Every refusal here has to come back as one of these two failures with a reason,
            // never as a crash.
            QVERIFY(r.failure == ImportFailure::BadSpreadsheet || r.failure == ImportFailure::WrongTag);
            QVERIFY2(r.reason.contains(reason), qPrintable(r.reason));
        } else {
            // C2's 2 and C176's generated 1 (items 1 and 175) show the rows were read.
            QCOMPARE(r.answers.items[0], "2");
            QCOMPARE(r.answers.items[174], "1");
        }
    }

    void hostileAnswerFiles() {
        QTemporaryDir dir;
        // An SQLite header followed by garbage, and a huge sparse file with the header.
        const QString damaged = dir.filePath("damaged.ZEMTAL-2");
        {
            QFile in(fixture("answers.ZEMTAL-2"));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            // Sets every third byte from offset 100 to 0xff, leaving the 100-byte SQLite header
            // intact so the file is still detected as an answer file.
            for (int i = 100; i < bytes.size(); i += 3) bytes[i] = char(0xff);
            QFile out(damaged);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        const QString huge = dir.filePath("huge.ZEMTAL-2");
        {
            QFile out(huge);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // The 16-byte SQLite magic, then the file is grown sparsely to 2 << 30 bytes, 2 GiB.
            out.write(QByteArray("SQLite format 3\0", 16));
            QVERIFY(out.resize(2ll << 30));
        }
        for (const QString& f : {damaged, huge}) {
            const ImportResult r = readAnswerSource(f, config());
            QCOMPARE(r.failure, ImportFailure::AnswerFileRefused);
            QVERIFY(!r.reason.isEmpty());
        }
        // Reads the huge file again only to check that its reason speaks of the size.
        QVERIFY(readAnswerSource(huge, config()).reason.contains("far more than an answer file"));
    }
};

// Headless main, as in the answer form tests.
QTEST_GUILESS_MAIN(TestAnswerImport)
#include "test_answerimport.moc"
