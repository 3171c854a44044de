#pragma once
// How the engine tells the user something. The engine never blocks and never prints:
// the caller supplies a sink (message boxes in the windows, a list in the CLI and tests).
#include <string>
#include <vector>

namespace zemtal {

// The application title: window captions, the version text and a message box's default title.
inline constexpr const char* kAppTitle = "ZEMTAL-II";
// The usual title of the program's message boxes.
inline constexpr const char* kMessageTitle = "پيام";

enum class MessageKind {
    AutoNotice,  // plain box titled "پيام" that closes itself after about one second
    Information, // information icon, OK button, waits for the user
    Warning,     // exclamation icon, OK button, waits for the user
    Plain,       // no icon, OK button, waits for the user
};

struct Message {
    MessageKind kind;
    std::string title;
    std::string text;
    bool operator==(const Message&) const = default;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns once the user (or the box's own timer) has closed the message.
    virtual void show(const Message& message) = 0;
    // False when every message is dropped unseen: the engine then builds none.
    virtual bool wantsMessages() const { return true; }
};

// A sink that keeps every message in order; used by the CLI and by tests.
class MessageList : public MessageSink {
public:
    void show(const Message& message) override { messages.push_back(message); }
    std::vector<Message> messages;
};

// A sink that drops everything (benchmarks).
class NullSink : public MessageSink {
public:
    void show(const Message&) override {}
    bool wantsMessages() const override { return false; }
};

} // namespace zemtal
