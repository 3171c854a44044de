#pragma once
// A streaming RFC 4180 reader: one record at a time from a FILE*, in a fixed buffer, so
// memory does not grow with the input. LF or CRLF line ends; quoted fields may hold
// commas, doubled quotes and line breaks.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zemtal::cli {

class CsvReader {
public:
    explicit CsvReader(std::FILE* in, std::size_t maxRecordBytes = 1u << 20);

    // Reads the next record; false at the end of the input.
    bool next();
    // Fields of the current record; valid until the next call.
    const std::vector<std::string_view>& fields() const { return fields_; }
    // Line on which the current record starts (1-based).
    long long line() const { return recordLine_; }
    // Empty, or why the current record is malformed (its fields are then unreliable).
    const std::string& problem() const { return problem_; }
    // A line holding nothing at all.
    bool blank() const { return fields_.size() == 1 && fields_[0].empty() && !quotedSeen_; }
    bool readError() const { return std::ferror(in_) != 0; }

private:
    bool fill();
    bool refill();
    bool nextPlainLine();

    std::FILE* in_;
    std::size_t maxRecord_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    long long nextLine_ = 1;
    long long recordLine_ = 0;
    std::string record_;
    std::vector<std::size_t> ends_;
    std::vector<std::string_view> fields_;
    std::string problem_;
    bool quotedSeen_ = false;
};

// Appends a field to a CSV line, quoted when it needs to be.
void appendCsvField(std::string& out, std::string_view field);

} // namespace zemtal::cli
