#pragma once
// A scripted HTTP server on 127.0.0.1 for the update tests: each path answers with the
// head and body it was given. It serves a bounded number of connections and stops with
// the test; nothing else is ever contacted.
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <vector>

namespace zemtal::testing {

struct HttpAnswer {
    QByteArray head; // status line and header lines, without the blank line
    QByteArray body;
    qint64 sendBytes = -1; // send only this many body bytes (-1: all of it)
    bool keepOpen = false; // after sending, keep the connection open (a stalled transfer)
    bool hold = false;     // answer only when release() is called

    // 200 with the body; with or without Content-Length (then the body ends with the connection).
    static HttpAnswer ok(const QByteArray& body, bool withLength = true) {
        HttpAnswer a;
        a.head = "HTTP/1.1 200 OK\r\n";
        if (withLength) a.head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        a.body = body;
        return a;
    }
    static HttpAnswer status(int code, const QByteArray& reason) {
        HttpAnswer a;
        a.head = "HTTP/1.1 " + QByteArray::number(code) + " " + reason + "\r\nContent-Length: 0\r\n";
        return a;
    }
    static HttpAnswer redirect(const QByteArray& location) {
        HttpAnswer a;
        a.head = "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n";
        return a;
    }
};

class LocalHttpServer {
public:
    explicit LocalHttpServer(int maxConnections = 40) : left_(maxConnections) {
        server_ = std::make_unique<QTcpServer>();
        if (!server_->listen(QHostAddress::LocalHost, 0)) qFatal("the test server cannot listen");
        QObject::connect(server_.get(), &QTcpServer::newConnection, [this] { accept(); });
    }
    ~LocalHttpServer() {
        server_->close();
        for (const auto& s : sockets_)
            if (s) s->abort();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort()); }
    QUrl url(const QString& path) const { return QUrl(base() + path); }
    void answer(const QString& path, const HttpAnswer& a) { routes_[path.toUtf8()] = a; }

    int requests(const QString& path) const { return counts_.value(path.toUtf8()); }
    int totalRequests() const { return total_; }
    QByteArray lastRequest(const QString& path) const { return lastRequest_.value(path.toUtf8()); }
    // Answers every held request.
    void release() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& [socket, path] : held)
            if (socket) respond(socket, path, false);
    }

private:
    void accept() {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            if (left_-- <= 0) {
                s->abort();
                s->deleteLater();
                continue;
            }
            s->setParent(server_.get());
            sockets_.emplace_back(s);
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer] {
                *buffer += s->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) return;
                const QByteArray request = buffer->left(end);
                buffer->clear();
                const QByteArray path = request.split(' ').value(1);
                ++counts_[path];
                ++total_;
                lastRequest_[path] = request;
                respond(s, path, true);
            });
        }
    }
    void respond(QTcpSocket* s, const QByteArray& path, bool mayHold) {
        const auto it = routes_.constFind(path);
        const HttpAnswer a = it != routes_.constEnd() ? *it : HttpAnswer::status(404, "Not Found");
        if (a.hold && mayHold) {
            held_.emplace_back(QPointer<QTcpSocket>(s), path);
            return;
        }
        const QByteArray body = a.sendBytes < 0 ? a.body : a.body.left(a.sendBytes);
        s->write(a.head + "Connection: close\r\n\r\n" + body);
        s->flush();
        if (!a.keepOpen) s->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server_;
    std::vector<QPointer<QTcpSocket>> sockets_;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> held_;
    QMap<QByteArray, HttpAnswer> routes_;
    QMap<QByteArray, int> counts_;
    QMap<QByteArray, QByteArray> lastRequest_;
    int left_;
    int total_ = 0;
};

} // namespace zemtal::testing
