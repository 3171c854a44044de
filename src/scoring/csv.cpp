/*
 * Splits CSV into records, either from a FILE* streamed through a fixed buffer or from text
 * already in memory, and writes fields back with quoting where needed. next() first tries
 * nextPlainLine, which slices a quote-free line straight out of the buffer; any other record goes
 * to a byte-by-byte state machine that copies field bytes into record_ and marks field ends in
 * ends_, and finish then turns those into views over record_. Both paths refill fields_, so views
 * from one record are gone after the next call. refuse keeps only the first fault of a record, and
 * readCsv stops at the first record that has one.
 */
#include "scoring/csv.h"

#include <cstring>

namespace zemtal {

// data_ aliases buf_, so the file reader and the in-memory reader index the same way; the buffer
// never grows, so a line longer than it goes to the byte-by-byte reader.
CsvReader::CsvReader(std::FILE* in, std::size_t maxRecordBytes)
    : in_(in), maxRecord_(maxRecordBytes), buf_(1u << 20), data_(buf_.data()) {}

// eof_ starts true, so fill and refill never read. maxRecord_ is one more than the text, so no
// record can reach the limit.
CsvReader::CsvReader(std::string_view text)
    : maxRecord_(text.size() + 1), data_(text.data()), end_(text.size()), eof_(true) {}

bool CsvReader::fill() {
    if (eof_) return false;
    end_ = std::fread(buf_.data(), 1, buf_.size(), in_);
    pos_ = 0;
    if (end_ == 0) {
        eof_ = true;
        return false;
    }
    return true;
}

// Keeps the unread rest of the buffer and reads more behind it. False when nothing more
// could be read.
bool CsvReader::refill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // A buffer already full of unread bytes holds a line longer than itself; false here sends the
    // caller to the general reader, which consumes byte by byte.
    if (end_ == buf_.size()) return false;
    const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, in_);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

void CsvReader::skipByteOrderMark() {
    // Keeps reading until three bytes are buffered or the input ends, so a mark split across two
    // reads is still recognised.
    while (end_ - pos_ < 3 && refill()) {}
    if (end_ - pos_ >= 3 && std::memcmp(data_ + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
}

void CsvReader::refuse(std::string reason, long long line) {
    if (!problem_.empty()) return;
    problem_ = std::move(reason);
    problemLine_ = line;
}

// The common case: a whole line in the buffer with no quote in it. Its fields point into
// the buffer. False when the record needs the general reader (a quote, a line longer
// than the buffer, the last line without a line end).
bool CsvReader::nextPlainLine() {
    for (;;) {
        const char* begin = data_ + pos_;
        const char* nl = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
        if (!nl) {
            if (!refill()) return false;
            continue;
        }
        // pos_ has not moved yet, so the general reader starts again at the same record start.
        if (std::memchr(begin, '"', static_cast<std::size_t>(nl - begin))) return false;
        const char* lineEnd = nl;
        if (lineEnd > begin && lineEnd[-1] == '\r') --lineEnd;
        // Fields are mostly one character: a plain loop beats a library call per comma.
        const char* fieldStart = begin;
        for (const char* p = begin; p < lineEnd; ++p) {
            if (*p == ',') {
                fields_.emplace_back(fieldStart, static_cast<std::size_t>(p - fieldStart));
                fieldStart = p + 1;
            }
        }
        fields_.emplace_back(fieldStart, static_cast<std::size_t>(lineEnd - fieldStart));
        // The length counts a CR before the LF. The over-long line is still returned with its
        // fields, only flagged.
        if (static_cast<std::size_t>(nl - begin) > maxRecord_)
            refuse("row longer than " + std::to_string(maxRecord_) + " bytes", recordLine_);
        pos_ = static_cast<std::size_t>(nl + 1 - data_);
        ++nextLine_;
        return true;
    }
}

bool CsvReader::next() {
    enum State { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterClose };
    record_.clear();
    ends_.clear();
    fields_.clear();
    problem_.clear();
    problemLine_ = 0;
    quotedSeen_ = false;
    if (!started_) {
        started_ = true;
        skipByteOrderMark();
    }
    recordLine_ = nextLine_;
    // recordLine_ is set before either path, so both report the line where the record began.
    if (nextPlainLine()) return true;

    State state = FieldStart;
    bool consumed = false;
    bool fieldWasQuoted = false;
    long long quoteLine = 0;
    auto push = [&](char c) {
        if (record_.size() < maxRecord_)
            record_.push_back(c);
        else
            refuse("row longer than " + std::to_string(maxRecord_) + " bytes", recordLine_);
    };
    auto endField = [&]() {
        ends_.push_back(record_.size());
        fieldWasQuoted = false;
    };
    // An unquoted field ending in CR before the line end: the CR belongs to the line end.
    auto dropLineEndCr = [&]() {
        // Example: for a,\r\n the record holds a\r with ends_ {1}; size 2 exceeds 1, so the CR
        // goes. When the last field is empty, the size equals the last end, and a CR ending a
        // quoted field before it stays.
        if (!fieldWasQuoted && !record_.empty() && record_.back() == '\r' &&
            (ends_.empty() || record_.size() > ends_.back()))
            record_.pop_back();
    };
    auto finish = [&]() {
        std::size_t start = 0;
        for (std::size_t e : ends_) {
            fields_.emplace_back(record_.data() + start, e - start);
            start = e;
        }
        return true;
    };

    for (;;) {
        // When the buffer is used up, fill may overwrite it whole, because every byte of this
        // record is already copied into record_.
        if (pos_ >= end_ && !fill()) break;
        const char c = data_[pos_++];
        consumed = true;
        switch (state) {
        case FieldStart:
        case Unquoted:
            if (c == ',') {
                endField();
                state = FieldStart;
            } else if (c == '\n') {
                ++nextLine_;
                dropLineEndCr();
                endField();
                return finish();
            } else if (c == '"' && state == FieldStart) {
                state = Quoted;
                quotedSeen_ = true;
                fieldWasQuoted = true;
                quoteLine = nextLine_;
            } else {
                // The stray quote is kept as text, so the record still comes back, only flagged.
                if (c == '"') refuse("quote inside an unquoted field", nextLine_);
                push(c);
                state = Unquoted;
            }
            break;
        case Quoted:
            if (c == '"') {
                state = QuoteInQuoted;
            } else {
                if (c == '\n') ++nextLine_;
                push(c);
            }
            break;
        case QuoteInQuoted:
            if (c == '"') {
                push('"');
                state = Quoted;
            } else if (c == ',') {
                endField();
                state = FieldStart;
            } else if (c == '\n') {
                ++nextLine_;
                endField();
                return finish();
            } else if (c == '\r') {
                // A CR after a closing quote is held back: only a following LF makes it a line
                // end; anything else is a fault.
                state = AfterClose;
            } else {
                refuse("text after a closing quote", nextLine_);
                push(c);
                state = Unquoted;
                fieldWasQuoted = false;
            }
            break;
        case AfterClose: // a CR after a closing quote: only the line end may follow
            if (c == '\n') {
                ++nextLine_;
                endField();
                return finish();
            }
            refuse("text after a closing quote", nextLine_);
            push('\r');
            if (c == ',') {
                endField();
                state = FieldStart;
            } else {
                push(c);
                state = Unquoted;
                fieldWasQuoted = false;
            }
            break;
        }
    }
    // consumed stays false only when the input was already used up, so a last line without a line
    // end still yields a record.
    if (!consumed) return false;
    // The fault is placed on the line where the quote opened, not on the last line read. A record
    // ending in AfterClose passes cleanly: its CR was never pushed.
    if (state == Quoted) refuse("unterminated quoted field", quoteLine);
    if (state == Unquoted) dropLineEndCr();
    endField();
    return finish();
}

std::optional<CsvProblem> readCsv(std::string_view text, std::vector<CsvRecord>& out) {
    CsvReader reader(text);
    while (reader.next()) {
        if (!reader.problem().empty()) return CsvProblem{reader.problemLine(), reader.problem()};
        // A record with a fault is returned before this test, so a malformed blank line still
        // stops reading.
        if (reader.blank()) continue;
        CsvRecord record;
        record.line = reader.line();
        record.fields.assign(reader.fields().begin(), reader.fields().end());
        out.push_back(std::move(record));
    }
    return std::nullopt;
}

void appendCsvField(std::string& out, std::string_view field) {
    bool quote = false;
    for (const char c : field) {
        // Example: a"b holds a quote, so it is written as "a""b"; plain text such as 12 is
        // appended unchanged.
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

} // namespace zemtal
