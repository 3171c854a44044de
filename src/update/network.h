#pragma once
// What every request of the update makes the same way: a time-out, a bounded number of
// redirects that never go from https to http, and no transparent compression (so the
// bytes received are the bytes the server counted in Content-Length).
#include <QNetworkRequest>
#include <QUrl>
#include <functional>

namespace zemtal::update {

// Milliseconds without any byte moving before a request is given up.
inline constexpr int kDefaultTimeoutMs = 20000;
// Redirects followed before a request is given up.
inline constexpr int kMaxRedirects = 3;

QNetworkRequest makeRequest(const QUrl& url, int timeoutMs = kDefaultTimeoutMs);

// Whether the computer has a network connection: false only when the system's network
// information reports "disconnected"; without an answer the request is simply tried.
bool connected();
// Tests replace the answer (an empty function restores the system's).
void setConnectionProbe(std::function<bool()> probe);

} // namespace zemtal::update
