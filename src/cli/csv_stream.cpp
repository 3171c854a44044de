#include "cli/csv_stream.h"

#include <cstring>

namespace zemtal::cli {

CsvReader::CsvReader(std::FILE* in, std::size_t maxRecordBytes)
    : in_(in), maxRecord_(maxRecordBytes), buf_(1u << 20) {}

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
    if (end_ == buf_.size()) return false;
    const std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, in_);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    end_ += got;
    return true;
}

// The common case: a whole line in the buffer with no quote in it. Its fields point into
// the buffer. False when the record needs the general reader (a quote, a line longer
// than the buffer, the last line without a line end).
bool CsvReader::nextPlainLine() {
    for (;;) {
        const char* begin = buf_.data() + pos_;
        const char* nl = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
        if (!nl) {
            if (!refill()) return false;
            continue;
        }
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
        if (static_cast<std::size_t>(nl - begin) > maxRecord_)
            problem_ = "row longer than " + std::to_string(maxRecord_) + " bytes";
        pos_ = static_cast<std::size_t>(nl + 1 - buf_.data());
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
    quotedSeen_ = false;
    recordLine_ = nextLine_;
    if (nextPlainLine()) return true;

    State state = FieldStart;
    bool consumed = false;
    bool fieldWasQuoted = false;
    auto push = [&](char c) {
        if (record_.size() < maxRecord_) {
            record_.push_back(c);
        } else if (problem_.empty()) {
            problem_ = "row longer than " + std::to_string(maxRecord_) + " bytes";
        }
    };
    auto endField = [&]() {
        // An unquoted field ending in CR before the LF: the CR belongs to the line end.
        ends_.push_back(record_.size());
        fieldWasQuoted = false;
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
        if (pos_ >= end_ && !fill()) break;
        const char c = buf_[pos_++];
        consumed = true;
        switch (state) {
        case FieldStart:
        case Unquoted:
            if (c == ',') {
                endField();
                state = FieldStart;
            } else if (c == '\n') {
                ++nextLine_;
                if (!fieldWasQuoted && !record_.empty() && record_.back() == '\r' &&
                    (ends_.empty() || record_.size() > ends_.back()))
                    record_.pop_back();
                endField();
                return finish();
            } else if (c == '"' && state == FieldStart) {
                state = Quoted;
                quotedSeen_ = true;
                fieldWasQuoted = true;
            } else {
                if (c == '"' && problem_.empty()) problem_ = "quote inside an unquoted field";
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
                state = AfterClose;
            } else {
                if (problem_.empty()) problem_ = "text after a closing quote";
                push(c);
                state = Unquoted;
                fieldWasQuoted = false;
            }
            break;
        case AfterClose:
            if (c == '\n') {
                ++nextLine_;
                endField();
                return finish();
            } else if (c == ',') {
                endField();
                state = FieldStart;
            } else if (c != '\r') {
                if (problem_.empty()) problem_ = "text after a closing quote";
                push(c);
                state = Unquoted;
                fieldWasQuoted = false;
            }
            break;
        }
    }
    if (!consumed) return false;
    if (state == Quoted && problem_.empty()) problem_ = "unterminated quoted field";
    if (state == Unquoted && !fieldWasQuoted && !record_.empty() && record_.back() == '\r' &&
        (ends_.empty() || record_.size() > ends_.back()))
        record_.pop_back();
    endField();
    return finish();
}

void appendCsvField(std::string& out, std::string_view field) {
    bool quote = false;
    for (const char c : field) {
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

} // namespace zemtal::cli
