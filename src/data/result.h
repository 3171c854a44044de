#pragma once
// Outcome of a store operation: success, or a message that says what was not done and why.
#include <QString>

namespace zemtal::data {

struct Result {
    bool ok = true;
    QString error; // user-facing: names what was not saved / refused and why

    explicit operator bool() const { return ok; }
    static Result success() { return {}; }
    static Result failure(const QString& message) { return {false, message}; }
};

} // namespace zemtal::data
