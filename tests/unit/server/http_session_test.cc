#include "server/http_listener.h"

#include "server/files.h"
#include "server/tls.h"
#include "server/users_file.h"
#include "tests/unit/server/temporary_folder.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <condition_variable>
#include <deque>
#include <gmock/gmock.h>
#include <mutex>
#include <thread>

namespace agentd {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace std::chrono_literals;
using std::chrono::steady_clock;
using tcp = net::ip::tcp;

constexpr std::string_view kLogin = "Authorization: Basic b3A6c2VjcmV0\r\n";      // op:secret
constexpr std::string_view kWrongLogin = "Authorization: Basic b3A6d3Jvbmc=\r\n"; // op:wrong

std::string faultText(HttpFault fault, const std::string &user = "")
{
    return "fault " + std::to_string(static_cast<int>(fault)) + " " + user;
}

// Answers each request with its target and body; holds back those of /held until they are let go.
class EchoService : public HttpService {
public:
    void serve(HttpRequest request, Reply reply) override
    {
        HttpResponse response(http::status::ok, 11);
        response.body() = std::string(request.message.target()) + "|" + request.message.body();
        response.prepare_payload();
        const std::lock_guard lock(mutex_);
        seen_.push_back(request.user);
        if (request.message.target() == "/held")
            held_.emplace_back(std::move(reply), std::move(response));
        else
            reply(std::move(response));
        changed_.notify_all();
    }
    HttpResponse refuse(HttpFault fault, const HttpRequest &request) override
    {
        HttpResponse response(http::status::bad_request, 11);
        response.body() = faultText(fault, request.user);
        response.prepare_payload();
        return response;
    }
    void noteLogin(const std::string &, const std::string &) override { ++logins; }

    void awaitHeld()
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [this] { return !held_.empty(); });
    }
    void letGo()
    {
        std::deque<std::pair<Reply, HttpResponse>> held;
        {
            const std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (auto &[reply, response] : held)
            reply(std::move(response));
    }
    std::size_t served()
    {
        const std::lock_guard lock(mutex_);
        return seen_.size();
    }
    std::atomic<int> logins = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<Reply, HttpResponse>> held_;
    std::vector<std::string> seen_;
};

// A blocking client; everything that it reads has a time limit.
class Client {
public:
    explicit Client(std::uint16_t port, bool shakesHands = true)
        : stream_(io_, context_)
    {
        stream_.next_layer().connect({net::ip::address_v4::loopback(), port});
        const timeval limit{10, 0};
        ::setsockopt(stream_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (shakesHands)
            stream_.handshake(net::ssl::stream_base::client);
    }
    void send(std::string_view text)
    {
        boost::system::error_code ignored; // the server may have closed before it read all
        net::write(stream_, net::buffer(text.data(), text.size()), ignored);
    }
    http::response<http::string_body> receive()
    {
        http::response<http::string_body> response;
        http::read(stream_, buffer_, response);
        return response;
    }
    std::string ask(std::string_view text)
    {
        send(text);
        return receive().body();
    }
    // How the connection ends, and nothing may come before.
    boost::system::error_code end()
    {
        char byte = 0;
        boost::system::error_code error;
        EXPECT_EQ(stream_.read_some(net::buffer(&byte, 1), error), 0U);
        return error;
    }

private:
    net::io_context io_;
    net::ssl::context context_{net::ssl::context::tls_client};
    net::ssl::stream<tcp::socket> stream_;
    beast::flat_buffer buffer_;
};

std::string get(std::string_view target, std::string_view login = kLogin, std::string_view more = "")
{
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: x\r\n" + std::string(login) +
        std::string(more) + "\r\n";
}

// With the fields that stand behind the login, and the body.
std::string put(std::string_view rest, std::string_view login = kLogin)
{
    return "PUT /b HTTP/1.1\r\nHost: x\r\n" + std::string(login) + std::string(rest);
}

class HttpSessionTest : public ::testing::Test {
protected:
    HttpSessionTest()
    {
        addUser(folder.path(), "op", "secret");
        users = std::make_unique<Users>(folder.path());
        ensureCertificate(folder.path(), "127.0.0.1");
        tls.emplace(serverContext(folder.path()));
        limits.farewell = 500ms;
    }
    ~HttpSessionTest() override
    {
        io.stop();
        for (std::thread &thread : threads)
            thread.join();
    }
    void serve()
    {
        authenticator = std::make_unique<Authenticator>(*users, hashing, guard);
        environment =
            std::make_unique<HttpEnvironment>(HttpEnvironment{*tls, *authenticator, service, limits});
        auto acceptor = listenAt(io, {"127.0.0.1", 0});
        port = acceptor.local_endpoint().port();
        listener = std::make_unique<HttpListener>(io, std::move(acceptor), *environment);
        listener->start();
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([this] { io.run(); });
    }
    bool allEnd(std::chrono::milliseconds limit)
    {
        const auto deadline = steady_clock::now() + limit;
        while (listener->connections() > 0 && steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return listener->connections() == 0;
    }

    test::TemporaryFolder folder;
    std::unique_ptr<Users> users;
    LoginGuard guard;
    std::optional<net::ssl::context> tls;
    EchoService service;
    HttpLimits limits;
    std::unique_ptr<Authenticator> authenticator;
    std::unique_ptr<HttpEnvironment> environment;
    net::io_context io{2};
    Worker hashing{16}; // its jobs hold connections: gone before io
    std::unique_ptr<HttpListener> listener;
    std::vector<std::thread> threads;
    std::uint16_t port = 0;
};

TEST_F(HttpSessionTest, AnswersInTheOrderOfTheRequests)
{
    serve();
    Client client(port);
    client.send(get("/held") + get("/a") + put("Content-Length: 1\r\n\r\nz") + get("/d"));
    service.awaitHeld();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(service.served(), 1U); // the others wait for the answer of the first
    service.letGo();
    for (const char *expected : {"/held|", "/a|", "/b|z", "/d|"})
        EXPECT_EQ(client.receive().body(), expected);
    EXPECT_EQ(client.ask(put("Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n")),
              "/b|abcde");
    EXPECT_EQ(service.logins, 1);
}

TEST_F(HttpSessionTest, RefusesWithoutReadingFurther)
{
    limits.headerBytes = 2000;
    limits.bodyBytes = 10;
    serve();
    const std::string login(kLogin), malformed = faultText(HttpFault::malformed);
    const std::string noLogin = faultText(HttpFault::noCredentials),
                      stranger = faultText(HttpFault::badCredentials);
    const std::string noHost = faultText(HttpFault::noHost), tooLong = faultText(HttpFault::bodyTooLong);
    const std::pair<std::string, std::string> cases[] = {
        {get("/a", ""), noLogin},
        {get("/a", kWrongLogin), faultText(HttpFault::badCredentials, "op")},
        {get("/a", "Authorization: Basic bm9ib2R5OnNlY3JldA==\r\n"), stranger},
        {get("/a", "Authorization: Bearer b3A6c2VjcmV0\r\n"), stranger},
        {get("/a", "Authorization: Basic b3A6c2Vjc*V0\r\n"), stranger},
        {put("Content-Length: 9\r\n\r\n", ""), noLogin},
        {put("Content-Length: 3\r\nExpect: 100-continue\r\n\r\n", ""), noLogin}, // nor is the body invited
        {"GET /a HTTP/1.1\r\n" + login + "\r\n", noHost},
        {"GET /a HTTP/1.1\r\nHost: x\r\nHost: y\r\n" + login + "\r\n", noHost},
        {"nonsense\r\n\r\n", malformed},
        {put("Content-Length: x\r\n\r\n"), malformed},
        {put("Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n"), malformed},
        {put("Transfer-Encoding: chunked\r\n\r\nzz\r\n"), faultText(HttpFault::malformed, "op")},
        {get("/a", kLogin, "X: " + std::string(3000, 'x') + "\r\n"), faultText(HttpFault::headerTooLong)},
        {put("Content-Length: 11\r\n\r\n12345678901"), tooLong},
        {put("Content-Length: 4000000000\r\n\r\n"), tooLong},
        {put("Transfer-Encoding: chunked\r\n\r\nb\r\n12345678901\r\n0\r\n\r\n"),
         faultText(HttpFault::bodyTooLong, "op")},
    };
    for (const auto &[request, answer] : cases)
        EXPECT_EQ(Client(port).ask(request), answer) << request.substr(0, 150);
    EXPECT_EQ(service.served(), 0U);

    Client again(port); // on the same connection
    EXPECT_EQ(again.ask(get("/a", "")), noLogin);
    EXPECT_EQ(again.ask(get("/a")), "/a|");

    Client tireless(port); // goes on sending, and gets the whole refusal
    tireless.send(put("Content-Length: 1000000\r\n\r\n"));
    tireless.send(std::string(1000000, 'x'));
    EXPECT_EQ(tireless.receive().body(), tooLong);
}

TEST_F(HttpSessionTest, SlowsDownRepeatedFailuresAndNotWhoIsLoggedIn)
{
    serve();
    Client good(port), bad(port);
    EXPECT_EQ(good.ask(get("/a")), "/a|");
    auto start = steady_clock::now();
    for (unsigned i = 0; i < LoginGuard::kFreeFailures + 2; ++i)
        EXPECT_EQ(bad.ask(get("/a", kWrongLogin)), faultText(HttpFault::badCredentials, "op"));
    EXPECT_GE(steady_clock::now() - start, LoginGuard::kFirstDelay);
    start = steady_clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(good.ask(get("/a")), "/a|");
    EXPECT_LT(steady_clock::now() - start, LoginGuard::kFirstDelay);
}

TEST_F(HttpSessionTest, InvitesABodyThatWaitsForIt)
{
    serve();
    Client client(port);
    client.send(put("Content-Length: 3\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_EQ(client.receive().result(), http::status::continue_);
    EXPECT_EQ(client.ask("xyz"), "/b|xyz");
}

TEST_F(HttpSessionTest, ClosesProperlyWhenAskedTo)
{
    serve();
    for (const std::string &request :
         {get("/a", kLogin, "Connection: close\r\n"), "GET /a HTTP/1.0\r\n" + std::string(kLogin) + "\r\n"}) {
        Client client(port);
        const auto response = (client.send(request), client.receive());
        EXPECT_EQ(response.body(), "/a|");
        EXPECT_FALSE(response.keep_alive());
        EXPECT_EQ(client.end(), net::error::eof); // with TLS's own farewell, not cut off
    }
    EXPECT_TRUE(allEnd(5s));
}

TEST_F(HttpSessionTest, CutsOffWhoIsTooSlow)
{
    limits.handshake = limits.header = limits.body = limits.idle = limits.idleStranger = 200ms;
    serve();
    // How it begins, and a piece that comes again and again, often enough to look alive.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"GET /a HTTP/1.1\r\n", "X: y\r\n"}, {put("Content-Length: 9\r\n\r\n"), "z"}};
    for (const auto &[begin, piece] : cases) {
        SCOPED_TRACE(begin);
        Client client(port);
        client.send(begin);
        const auto start = steady_clock::now();
        for (int i = 0; i < 6 && listener->connections() > 0; ++i) {
            client.send(piece);
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(allEnd(2s));
        EXPECT_LT(steady_clock::now() - start, 2s);
    }
    Client silent(port, false);
    EXPECT_TRUE(allEnd(2s));
}

TEST_F(HttpSessionTest, LetsTheServiceTakeItsTime)
{
    limits.header = limits.body = limits.idle = limits.idleStranger = limits.write = 100ms;
    serve();
    Client client(port);
    client.send(get("/held"));
    service.awaitHeld();
    std::this_thread::sleep_for(300ms);
    service.letGo();
    EXPECT_EQ(client.receive().body(), "/held|");
}

TEST_F(HttpSessionTest, HasRoomForSoManyAndMakesItWhereNobodyHasLoggedIn)
{
    limits.connections = 3;
    serve();
    Client known(port);
    EXPECT_EQ(known.ask(get("/a")), "/a|");
    {
        Client older(port), newer(port), last(port);
        EXPECT_TRUE(older.end().failed());
        for (Client *client : {&known, &newer, &last})
            EXPECT_EQ(client->ask(get("/a")), "/a|");
        EXPECT_THROW(Client another(port), boost::system::system_error);
    }
    const auto deadline = steady_clock::now() + 5s;
    while (listener->connections() > 1 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(Client(port).ask(get("/a")), "/a|");
    EXPECT_EQ(known.ask(get("/a")), "/a|");
}

TEST_F(HttpSessionTest, StopsAtOnceButFinishesWhatItBegan)
{
    serve();
    Client idle(port), busy(port);
    EXPECT_EQ(idle.ask(get("/a")), "/a|");
    busy.send(get("/held"));
    service.awaitHeld();
    listener->stop();
    EXPECT_EQ(idle.end(), net::error::eof);
    service.letGo();
    const auto response = busy.receive();
    EXPECT_EQ(response.body(), "/held|");
    EXPECT_FALSE(response.keep_alive());
    EXPECT_TRUE(allEnd(5s));
    EXPECT_THROW(Client late(port), boost::system::system_error);
}

TEST(Tls, KeepsKeyAndCertificateAndRefusesDamagedOnes)
{
    test::TemporaryFolder folder;
    ensureCertificate(folder.path(), "192.0.2.1");
    const auto read = [&](const char *name) { return readFile(folder.path() / name); };
    const std::string key = read("tls-key.pem"), certificate = read("tls-cert.pem");
    EXPECT_EQ(std::filesystem::status(folder.path() / "tls-key.pem").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ensureCertificate(folder.path(), "192.0.2.1");
    EXPECT_EQ(read("tls-key.pem"), key);
    EXPECT_EQ(read("tls-cert.pem"), certificate);

    std::filesystem::remove(folder.path() / "tls-cert.pem"); // a new one for the same key
    ensureCertificate(folder.path(), "192.0.2.1");
    EXPECT_EQ(read("tls-key.pem"), key);
    EXPECT_NO_THROW(serverContext(folder.path()));

    test::TemporaryFolder other;
    ensureCertificate(other.path(), "");
    writeFileAtomically(other.path() / "tls-key.pem", key, 0600); // not the certificate's
    EXPECT_THROW(serverContext(other.path()), TlsError);
    writeFileAtomically(other.path() / "tls-key.pem", "rubbish", 0600);
    EXPECT_THROW(serverContext(other.path()), TlsError);
}

TEST(Tls, IsAtLeastOfVersion12)
{
    test::TemporaryFolder folder;
    ensureCertificate(folder.path(), "");
    auto context = serverContext(folder.path());
    EXPECT_EQ(SSL_CTX_get_min_proto_version(context.native_handle()), TLS1_2_VERSION);
}

} // namespace
} // namespace agentd
