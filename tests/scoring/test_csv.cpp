// The one CSV reader and writer: records and their lines, the refusals with the line of
// the fault, the streaming reader giving what the whole-text reader gives (also across
// its buffer), going on after a malformed record, and the writer read back.
#include <QtTest>

#include <cstdio>
#include <string>
#include <vector>

#include "scoring/csv.h"

using namespace zemtal;

using Rows = std::vector<std::vector<std::string>>;
// The metatype declarations let QTest::addColumn and QFETCH carry these std types in rows.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(std::vector<long long>)

namespace {

// Builds the byte array with an explicit length, so every byte of the string is kept, embedded
// zero bytes included.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Every record of the text through a FILE, as the streaming reader gives them.
struct Streamed {
    // The three vectors run in parallel: index i of rows, lines and problems describes the same
    // record.
    Rows rows;
    std::vector<long long> lines;
    std::vector<std::string> problems;
};
// Writes the text to a temporary FILE and reads it back through CsvReader, so the streaming reader
// is fed exactly the bytes that readCsv gets.
Streamed stream(const std::string& text) {
    Streamed out;
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    // Rewinding puts the read position back at the first byte, after the write left it at the end.
    std::rewind(f);
    CsvReader reader(f);
    // next() returns false at the end of the input; each true is one record, well formed or not.
    while (reader.next()) {
        // A blank record with no problem is skipped, as readCsv leaves blank lines out. A blank
        // record that carries a problem is kept, so the malformed-record tests still see it.
        if (reader.blank() && reader.problem().empty()) continue;
        out.rows.emplace_back(reader.fields().begin(), reader.fields().end());
        // line() is the line the record begins on, counted as readCsv counts it.
        out.lines.push_back(reader.line());
        out.problems.push_back(reader.problem());
    }
    std::fclose(f);
    return out;
}

} // namespace

class TestCsv : public QObject {
    Q_OBJECT
private slots:
    // The lines column holds the 1-based line on which each record begins.
    void records_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<std::vector<long long>>("lines");
        QTest::newRow("plain") << QByteArray("a,b\n1,2\n") << Rows{{"a", "b"}, {"1", "2"}}
                               << std::vector<long long>{1, 2};
        QTest::newRow("crlf, no final break")
            << QByteArray("a,b\r\n1,2") << Rows{{"a", "b"}, {"1", "2"}} << std::vector<long long>{1, 2};
        QTest::newRow("quoted comma and doubled quote")
            << QByteArray("1,\"x, \"\"y\"\"\"\n") << Rows{{"1", "x, \"y\""}} << std::vector<long long>{1};
        QTest::newRow("line break in a quoted field counts as a line")
            << QByteArray("1,\"a\r\nb\"\n2,c\n") << Rows{{"1", "a\r\nb"}, {"2", "c"}}
            << std::vector<long long>{1, 3};
        // The UTF-8 byte-order mark is dropped. The two trailing commas give two empty fields
        // after "id".
        QTest::newRow("byte-order mark and empty fields")
            << QByteArray("\xEF\xBB\xBFid,,\n") << Rows{{"id", "", ""}} << std::vector<long long>{1};
        QTest::newRow("blank lines left out, lines still counted")
            << QByteArray("a\n\r\n\nb\n") << Rows{{"a"}, {"b"}} << std::vector<long long>{1, 4};
        // Two quotes alone make one empty field, so the record is kept even though it has no text.
        QTest::newRow("an empty quoted field is no blank line")
            << QByteArray("\"\"\n") << Rows{{""}} << std::vector<long long>{1};
        // A CR at the very end ends the record as a line break would.
        QTest::newRow("CR just before the end of the input")
            << QByteArray("a,b\r") << Rows{{"a", "b"}} << std::vector<long long>{1};
        // A CR inside an unquoted field that is not followed by LF stays part of the field.
        QTest::newRow("a lone CR inside a field is text")
            << QByteArray("a\rb,c\n") << Rows{{"a\rb", "c"}} << std::vector<long long>{1};
        QTest::newRow("quoted field closed before CR LF")
            << QByteArray("\"a\"\r\n\"b\"") << Rows{{"a"}, {"b"}} << std::vector<long long>{1, 2};
    }
    // Each row is checked through both readers: readCsv must report no problem, and the streaming
    // reader must give the same fields and start lines.
    void records() {
        QFETCH(QByteArray, text);
        QFETCH(Rows, rows);
        QFETCH(std::vector<long long>, lines);
        std::vector<CsvRecord> got;
        // readCsv fills got and returns an empty result on success, or a problem with its line and
        // reason.
        const auto problem = readCsv(std::string_view(text.constData(), std::size_t(text.size())), got);
        QVERIFY2(!problem, problem ? problem->reason.c_str() : "");
        QCOMPARE(got.size(), rows.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].fields, rows[i]);
            QCOMPARE(got[i].line, lines[i]);
        }
        const Streamed s = stream(text.toStdString());
        QCOMPARE(s.rows, rows);
        QCOMPARE(s.lines, lines);
    }

    // The line column is where the problem is reported, which is not always the line on which the
    // record begins.
    void refusals_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<long long>("line");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quote left open: the line it opened on")
            << QByteArray("a,b\n1,\"open\n\n2,3\n") << 2LL << "unterminated quoted field";
        QTest::newRow("text after a closing quote")
            << QByteArray("a\n\"1\"x,2\n") << 2LL << "text after a closing quote";
        // A CR right after the closing quote that is not followed by LF counts as text, not as a
        // line break.
        QTest::newRow("text after a closing quote and CR")
            << QByteArray("\"1\"\r,2\n") << 1LL << "text after a closing quote";
        QTest::newRow("quote inside an unquoted field")
            << QByteArray("a,b\"c\n") << 1LL << "quote inside an unquoted field";
        QTest::newRow("fault on a later line of a record")
            << QByteArray("x\n\"a\nb\",c\"d\n") << 3LL << "quote inside an unquoted field";
    }
    // Unlike the template tests, the reason is compared in full.
    void refusals() {
        QFETCH(QByteArray, text);
        QFETCH(long long, line);
        QFETCH(QString, reason);
        std::vector<CsvRecord> got;
        const auto problem = readCsv(std::string_view(text.constData(), std::size_t(text.size())), got);
        QVERIFY(problem);
        QCOMPARE(problem->line, line);
        QCOMPARE(QString::fromStdString(problem->reason), reason);
    }

    // A malformed record is reported and the next one is read as usual.
    void streamGoesOnAfterAMalformedRecord() {
        const Streamed s = stream("a,\"b\"x,c\nd,e\n\"f\n");
        QCOMPARE(s.rows.size(), std::size_t(3));
        QCOMPARE(s.problems[0], std::string("text after a closing quote"));
        QCOMPARE(s.rows[1], (std::vector<std::string>{"d", "e"}));
        QCOMPARE(s.problems[1], std::string());
        QCOMPARE(s.lines[2], 3LL);
        QCOMPARE(s.problems[2], std::string("unterminated quoted field"));
    }

    // Records of every kind laid across the streaming reader's 1 MiB buffer.
    void streamAcrossTheBuffer() {
        std::string text;
        // Builds at least 3 MiB, so records cross the 1 MiB buffer edge more than once. The i % 97
        // padding moves those edges to different points within records.
        for (int i = 0; text.size() < (3u << 20); ++i) {
            text += std::to_string(i) + ",plain field " + std::string(std::size_t(i % 97), 'x');
            // Every third record gets a quoted field with doubled quotes and an embedded LF, so a
            // buffer edge can fall inside quotes or between the two quotes of a pair.
            if (i % 3 == 0) text += ",\"quoted, \"\"with\"\"\nbreak\"";
            // Line ends alternate LF and CR LF, so an edge can also fall between a CR and its LF.
            text += (i % 2) ? "\r\n" : "\n";
        }
        std::vector<CsvRecord> whole;
        // The std::string converts to the string_view that readCsv takes.
        QVERIFY(!readCsv(text, whole));
        const Streamed s = stream(text);
        QCOMPARE(s.rows.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            QCOMPARE(s.rows[i], whole[i].fields);
            QCOMPARE(s.lines[i], whole[i].line);
            QCOMPARE(s.problems[i], std::string());
        }
        // Record 3 has i % 3 == 0, so its third field is the quoted one, read back without its
        // doubled quotes.
        QCOMPARE(whole[3].fields[2], std::string("quoted, \"with\"\nbreak"));
    }

    // The written column is the exact encoding. A field is quoted only when it holds a comma, a
    // quote, LF or CR, and each quote inside it is doubled.
    void writerReadBack_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QByteArray("abc") << QByteArray("abc");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("comma") << QByteArray("a,b") << QByteArray("\"a,b\"");
        QTest::newRow("quote") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << QByteArray("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("CR") << QByteArray("a\rb") << QByteArray("\"a\rb\"");
        // Multibyte UTF-8 text needs no quotes and is written unchanged.
        QTest::newRow("Persian text") << QByteArray("\xD9\xBE\xD9\x8A\xD8\xA7\xD9\x85")
                                      << QByteArray("\xD9\xBE\xD9\x8A\xD8\xA7\xD9\x85");
    }
    // Writes "first," followed by the field, checks the exact bytes, and then reads the line back
    // as one record of two fields.
    void writerReadBack() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, written);
        std::string line;
        appendCsvField(line, "first");
        line += ',';
        appendCsvField(line, field.toStdString());
        QCOMPARE(bytes(line), "first," + written);
        std::vector<CsvRecord> back;
        // For the empty row the line is "first,", which must still read back as two fields, the
        // second one empty.
        QVERIFY(!readCsv(line, back));
        QCOMPARE(back.size(), std::size_t(1));
        QCOMPARE(back[0].fields, (std::vector<std::string>{"first", field.toStdString()}));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
