#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "tests/support/LoopbackServer.h"

using ztr::test::LoopbackServer;
using ztr::test::Reply;

namespace {

// A connection to the server, or -1.
int connectToLoopback(const LoopbackServer& server) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval guard{20, 0};  // only against a hang: the answer comes at once
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

const std::string kDropRequest = "GET /drop HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

}  // namespace

// What a client of a dropped connection gets: the connection closed without a
// single byte of answer, over plain HTTP and over TLS.
TEST(LoopbackDropTest, ADroppedConnectionClosesWithoutAnswering) {
    LoopbackServer plain;
    plain.get("/drop", Reply::dropped());
    plain.get("/ok", Reply::text("fine"));
    int fd = connectToLoopback(plain);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, kDropRequest.data(), kDropRequest.size(), MSG_NOSIGNAL), static_cast<ssize_t>(kDropRequest.size()));
    char byte;
    EXPECT_LE(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
    EXPECT_EQ(plain.requestCount(), 1u);

    auto secure = LoopbackServer::withTLS();
    secure->get("/drop", Reply::dropped());
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    ASSERT_TRUE(context);
    fd = connectToLoopback(*secure);
    ASSERT_GE(fd, 0);
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context.get()), SSL_free);
    SSL_set_fd(ssl.get(), fd);
    ASSERT_EQ(SSL_connect(ssl.get()), 1);
    ASSERT_EQ(SSL_write(ssl.get(), kDropRequest.data(), static_cast<int>(kDropRequest.size())),
              static_cast<int>(kDropRequest.size()));
    EXPECT_LE(SSL_read(ssl.get(), &byte, 1), 0);
    ::close(fd);
    EXPECT_EQ(secure->requestCount(), 1u);
}
