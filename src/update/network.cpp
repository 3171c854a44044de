/*
 * Builds the request settings shared by every update download and answers whether a request is
 * worth trying. A probe set through setConnectionProbe answers before the system does. Without a
 * probe, the system's reachability answer is used, and any case where that answer cannot be had
 * counts as connected.
 */
#include "update/network.h"

#include <QNetworkInformation>

namespace zemtal::update {

namespace {
std::function<bool()>& probe() {
    static std::function<bool()> p;
    return p;
}
} // namespace

QNetworkRequest makeRequest(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(timeoutMs);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

bool connected() {
    if (probe()) return probe()();
    // The reachability backend is loaded once per process, on the first call made without a probe,
    // and the result is kept for every later call.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // If no backend loaded or no instance exists, the answer is true so the request is simply
    // tried.
    if (!loaded || !QNetworkInformation::instance()) return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void setConnectionProbe(std::function<bool()> p) {
    probe() = std::move(p);
}

} // namespace zemtal::update
