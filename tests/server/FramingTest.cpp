#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

#include "Clients.h"

using namespace servertest;
using testsupport::DevServer;

namespace {

// A plain TCP connection to the server's HTTP side, with a receive timeout well under the server's
// own 5 s read timeout: an answer that waits for that timeout counts as no answer.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (fd_ < 0) throw std::runtime_error("no socket");
        timeval timeout{2, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void send(const std::string& bytes) const {
        if (::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot send");
    }
    // What arrives until the server closes the connection or the timeout passes.
    std::string receiveAll(bool* closed = nullptr) const {
        std::string got;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = n == 0;
                return got;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    int fd_;
};

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

} // namespace

TEST(DevServerFraming, MalformedFramingIsRefusedAtOnceAndTheConnectionClosed) {
    DevServer server;
    const std::string head = "POST /_control HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                             "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        const char* what;
        std::string request;
        const char* status = "HTTP/1.1 400 Bad Request";
    };
    const Case cases[] = {
        {"negative length", head + "Content-Length: -1\r\n\r\n"},
        {"length not a number", head + "Content-Length: 12abc\r\n\r\n"},
        {"signed length", head + "Content-Length: +5\r\n\r\ngames"},
        {"two lengths", head + "Content-Length: 5\r\nContent-Length: 6\r\n\r\ngames="},
        {"length and chunks", head + "Content-Length: 8\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\nX"},
        {"length and chunks on a GET", "GET /cookie.privacy.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
                                       "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"unknown coding", head + "Transfer-Encoding: gzip\r\n\r\n"},
        {"huge length", head + "Content-Length: 99999999999999\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        // Without a length the library would read a body until the client closes.
        {"post without a length", head + "\r\n", "HTTP/1.1 411 Length Required"},
        {"empty length", head + "Content-Length: \r\n\r\n", "HTTP/1.1 411 Length Required"},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.httpPort());
        connection.send(c.request);
        bool closed = false;
        const std::string answer = connection.receiveAll(&closed);
        EXPECT_EQ(statusLine(answer), c.status) << c.what;
        EXPECT_TRUE(closed) << c.what << ": the connection stays open after the refusal";
    }

    // Well-framed requests still pass, with a length and with chunks.
    for (const std::string& request :
         {head + "Connection: close\r\nContent-Length: 8\r\n\r\ngames=12",
          head + "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n8\r\ngames=12\r\n0\r\n\r\n"}) {
        RawConnection connection(server.httpPort());
        connection.send(request);
        EXPECT_EQ(statusLine(connection.receiveAll()), "HTTP/1.1 200 OK") << request;
    }
}

TEST(DevServerFraming, MalformedFramingIsRefusedOnTheApiSideToo) {
    std::signal(SIGPIPE, SIG_IGN); // the server may close before the client has written the body
    DevServer server;
    auto client = api(server);
    const std::string click = "/index.php?r=sendData/click&id_game=1&device_id=d&creative_id=2&master_id=1000";
    // The client adds its own Content-Length to the empty chunked body: the request carries both.
    auto res = client->Post(click.c_str(), {{"Transfer-Encoding", "chunked"}}, "0\r\n\r\n", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    res = client->Post(click.c_str(), "", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(DevServerFraming, IdleConnectionsDoNotStallOtherClients) {
    DevServer server;
    // More than the library's own pool holds (about a thread a core, at least 8).
    const unsigned idleCount = std::max(8u, std::thread::hardware_concurrency()) + 8;
    for (int port : {server.httpPort(), server.apiPort()}) {
        std::vector<std::unique_ptr<RawConnection>> idle; // connected, half a request or nothing sent
        for (unsigned i = 0; i < idleCount; ++i) {
            idle.push_back(std::make_unique<RawConnection>(port));
            if (i % 2) idle.back()->send("GET /cookie.privacy.php HTTP/1.1\r\nHo");
        }
        if (port == server.httpPort()) {
            auto client = web(server);
            client->set_read_timeout(2);
            auto res = client->Get("/cookie.privacy.php");
            ASSERT_TRUE(res) << "the plain-HTTP side waits for its idle connections";
            EXPECT_EQ(res->status, 200);
        } else {
            auto client = api(server);
            client->set_read_timeout(2);
            auto res = client->Get(authTarget().c_str());
            ASSERT_TRUE(res) << "the TLS side waits for its idle connections";
            EXPECT_EQ(res->status, 200);
        }
    }
}
