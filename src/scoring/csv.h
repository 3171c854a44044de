#pragma once
// CSV as the whole system reads and writes it (RFC 4180), in standard C++.
//
// A record ends at LF, at CR LF, or at the end of the input (a CR just before the end
// counts as a line end). Fields are separated by commas. A field that starts with a quote
// runs to the matching quote and may hold commas, doubled quotes and line breaks; the
// closing quote must be followed by a comma or the end of the record. A quote anywhere in
// an unquoted field, text after a closing quote and a quote left open are refused. A
// UTF-8 byte-order mark at the start is skipped. A line holding nothing at all is a blank
// record (readCsv leaves it out).
//
// The writer quotes a field only when it holds a comma, a quote, CR or LF.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemtal {

// Reads one record at a time, from a FILE* through a fixed buffer (memory does not grow
// with the input) or from text already in memory.
class CsvReader {
public:
    explicit CsvReader(std::FILE* in, std::size_t maxRecordBytes = 1u << 20);
    explicit CsvReader(std::string_view text);

    // Reads the next record; false at the end of the input. A malformed record is still
    // returned, with problem() set; reading goes on after its end.
    bool next();
    // Fields of the current record; valid until the next call.
    const std::vector<std::string_view>& fields() const { return fields_; }
    // Line on which the current record starts (1-based).
    long long line() const { return recordLine_; }
    // Empty, or why the current record is malformed (its fields are then unreliable).
    const std::string& problem() const { return problem_; }
    // Line of the fault named by problem(): where it was found, or where the quote left
    // open was opened.
    long long problemLine() const { return problemLine_; }
    // A line holding nothing at all.
    bool blank() const { return fields_.size() == 1 && fields_[0].empty() && !quotedSeen_; }
    bool readError() const { return in_ && std::ferror(in_) != 0; }

private:
    bool fill();
    bool refill();
    void skipByteOrderMark();
    bool nextPlainLine();
    void refuse(std::string reason, long long line);

    std::FILE* in_ = nullptr;
    std::size_t maxRecord_;
    std::vector<char> buf_;
    const char* data_ = nullptr; // buf_, or the text read from memory
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool started_ = false;
    long long nextLine_ = 1;
    long long recordLine_ = 0;
    std::string record_;
    std::vector<std::size_t> ends_;
    std::vector<std::string_view> fields_;
    std::string problem_;
    long long problemLine_ = 0;
    bool quotedSeen_ = false;
};

struct CsvRecord {
    long long line = 0; // line on which the record starts
    std::vector<std::string> fields;
};

struct CsvProblem {
    long long line = 0;
    std::string reason;
};

// Every record of a whole text, blank lines left out. Stops at the first malformed
// record and returns its fault.
std::optional<CsvProblem> readCsv(std::string_view text, std::vector<CsvRecord>& out);

// Appends a field to a CSV line, quoted when it needs to be.
void appendCsvField(std::string& out, std::string_view field);

} // namespace zemtal
