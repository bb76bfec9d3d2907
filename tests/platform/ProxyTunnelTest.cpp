// Relays behind an HTTP proxy: what the proxy is told, that the relay is proved through the tunnel as without, and that
// every failure of a proxy is one sentence within the time-out.

#include <gtest/gtest.h>

#include <mutex>

#include "platform/NetworkFixture.hpp"
#include "platform/linux/BeastHttpClient.hpp"
#include "platform/linux/BeastWebSocketTransport.hpp"
#include "platform/memory/MemoryServices.hpp"

namespace tallyfox::linux_os {
namespace {

using contract::Recorder;
using testing_network::answeringWith;
using testing_network::LoopbackServer;
using testing_network::overTls;
using testing_network::Tcp;
using testing_network::TestCertificate;
using testing_network::TlsSocket;
using testing_network::TrustingNetwork;
using testing_network::waitUntil;
namespace websocket = testing_network::websocket;

void pump(Tcp::socket& from, Tcp::socket& to) {
  boost::system::error_code error;
  char part[4096];
  while (!error) {
    const std::size_t count = from.read_some(boost::asio::buffer(part), error);
    if (!error) boost::asio::write(to, boost::asio::buffer(part, count), error);
  }
  to.shutdown(Tcp::socket::shutdown_both, error);
}

/// A proxy that knows one relay, whatever name it is asked for.
class ConnectProxy {
 public:
  explicit ConnectProxy(std::string relayPort) : relayPort_(std::move(relayPort)) {}
  [[nodiscard]] std::string authority() const { return server_.authority(); }
  [[nodiscard]] std::vector<std::string> heads() {
    const std::scoped_lock lock(mutex_);
    return heads_;
  }

 private:
  void serve(Tcp::socket client) {
    const std::string head = testing_network::readHead(client);
    {
      const std::scoped_lock lock(mutex_);
      heads_.push_back(head);
    }
    Tcp::socket relay(client.get_executor());
    relay.connect({boost::asio::ip::address_v4::loopback(), static_cast<std::uint16_t>(std::stoi(relayPort_))});
    boost::asio::write(client, boost::asio::buffer(std::string("HTTP/1.1 200 Connection established\r\n\r\n")));
    std::thread outward([&] { pump(client, relay); });
    pump(relay, client);
    outward.join();
  }

  std::string relayPort_;
  std::mutex mutex_;
  std::vector<std::string> heads_;
  LoopbackServer server_{[this](Tcp::socket socket) { serve(std::move(socket)); }};
};

ProxySettings through(const std::string& proxy) {
  memory::MemoryEnvironment environment;
  environment.set("HTTPS_PROXY", proxy);
  return ProxySettings::from(environment);
}

/// A relay that answers both kinds of requests.
LoopbackServer::Handler relayOf(const TestCertificate& certificate) {
  return overTls(certificate, [](TlsSocket& socket) {
    boost::beast::flat_buffer buffer;
    testing_network::http::request<testing_network::http::string_body> request;
    testing_network::http::read(socket, buffer, request);
    if (!websocket::is_upgrade(request)) {
      boost::asio::write(socket, boost::asio::buffer(std::string("HTTP/1.1 204 No Content\r\n\r\n")));
      return;
    }
    websocket::stream<TlsSocket&> stream(socket);
    stream.accept(request);
    stream.write(boost::asio::buffer("hello " + std::string(request["authorization"])));
    boost::system::error_code error;
    stream.read(buffer, error);
  });
}

std::string httpOutcome(NetworkThread& network, const std::string& url, Seconds timeout = Seconds{10}) {
  BeastHttpClient client(network);
  const Recorder<std::string> seen;
  const auto exchange =
      client.send({"PUT", url, {{"authorization", "Bearer relay-secret"}}, "{}", timeout},
                  [seen](const std::expected<HttpResponse, TransportError>& response) {
                    seen.add(response ? std::to_string(response->status) : response.error().description);
                  });
  return waitUntil([&] { return seen.size() > 0; }) ? seen.all().front() : "nothing";
}

std::string webSocketOutcome(NetworkThread& network, const std::string& url, Seconds timeout = Seconds{10}) {
  BeastWebSocketTransport transport(network);
  const Recorder<std::string> seen;
  const auto task = transport.start({url, {{"authorization", "Bearer relay-secret"}}, timeout}, {});
  task->receive([seen](const std::expected<Bytes, TransportError>& frame) {
    seen.add(frame ? std::string(textOf(*frame)) : frame.error().description);
  });
  return waitUntil([&] { return seen.size() > 0; }) ? seen.all().front() : "nothing";
}

/// What both clients say of a proxy that behaves like this.
void expectFailure(const LoopbackServer::Handler& behaviour, const std::string& description,
                   Seconds timeout = Seconds{10}) {
  const LoopbackServer proxy(behaviour);
  NetworkThread network(through("http://" + proxy.authority()));
  EXPECT_EQ(httpOutcome(network, "https://relay.example/x", timeout), description);
  EXPECT_EQ(webSocketOutcome(network, "wss://relay.example/agent", timeout), description);
}

class ProxyTunnelTest : public testing::Test {
 protected:
  TestCertificate authority = TestCertificate::authority();
  LoopbackServer relay{relayOf(authority.sign({.alternativeName = "DNS:relay.example,IP:2001:db8::1"}))};
  ConnectProxy proxy{relay.port()};
};

TEST_F(ProxyTunnelTest, leadsBothClientsToTheRelay) {
  TrustingNetwork trusting(authority, through("http://" + proxy.authority()));
  EXPECT_EQ(httpOutcome(trusting.network(), "https://relay.example/x"), "204");
  EXPECT_EQ(webSocketOutcome(trusting.network(), "wss://relay.example:8443/agent"), "hello Bearer relay-secret");
  EXPECT_EQ(httpOutcome(trusting.network(), "https://[2001:db8::1]/x"), "204");
  const auto heads = proxy.heads();
  ASSERT_EQ(heads.size(), 3U);
  EXPECT_EQ(heads[0], "CONNECT relay.example:443 HTTP/1.1\r\nHost: relay.example:443\r\nUser-Agent: Tallyfox\r\n\r\n");
  EXPECT_EQ(heads[1],
            "CONNECT relay.example:8443 HTTP/1.1\r\nHost: relay.example:8443\r\nUser-Agent: Tallyfox\r\n\r\n");
  EXPECT_TRUE(heads[2].starts_with("CONNECT [2001:db8::1]:443 HTTP/1.1\r\n")) << heads[2];
}

TEST_F(ProxyTunnelTest, showsTheProxyItsOwnCredentialsAndNotTheRelays) {
  TrustingNetwork trusting(authority, through("http://owner:secret@" + proxy.authority()));
  EXPECT_EQ(httpOutcome(trusting.network(), "https://relay.example/x"), "204");
  EXPECT_EQ(webSocketOutcome(trusting.network(), "wss://relay.example/agent"), "hello Bearer relay-secret");
  ASSERT_EQ(proxy.heads().size(), 2U);
  for (const std::string& head : proxy.heads()) {
    EXPECT_NE(head.find("\r\nProxy-Authorization: Basic b3duZXI6c2VjcmV0\r\n"), std::string::npos);
    EXPECT_EQ(head.find("relay-secret"), std::string::npos);
  }
}

TEST_F(ProxyTunnelTest, trustsNoRelayThatProvesNothing) {
  TrustingNetwork trusting(authority, through("http://" + proxy.authority()));
  const std::string mismatch = "The certificate could not be verified: hostname mismatch.";
  EXPECT_EQ(httpOutcome(trusting.network(), "https://other.example/x"), mismatch);
  EXPECT_EQ(webSocketOutcome(trusting.network(), "wss://other.example/agent"), mismatch);
  TrustingNetwork distrusting(TestCertificate::authority(), through("http://" + proxy.authority()));
  EXPECT_EQ(httpOutcome(distrusting.network(), "https://relay.example/x"),
            "The certificate could not be verified: unable to get local issuer certificate.");
}

TEST_F(ProxyTunnelTest, isNotUsedOnTheWayToThisMachine) {
  const LoopbackServer here(relayOf(authority.sign({})));
  TrustingNetwork trusting(authority, through("http://" + proxy.authority()));
  EXPECT_EQ(httpOutcome(trusting.network(), "https://" + localhostPort(here) + "/x"), "204");
  EXPECT_EQ(webSocketOutcome(trusting.network(), "wss://" + localhostPort(here) + "/agent"),
            "hello Bearer relay-secret");
  EXPECT_TRUE(proxy.heads().empty());
}

TEST(ProxyTunnel, tellsTheStatusOfARefusal) {
  expectFailure(answeringWith("HTTP/1.1 407 Proxy Authentication Required\r\ncontent-length: 0\r\n\r\n"),
                "The proxy does not accept the credentials (HTTP 407).");
  for (const std::string status : {"502", "403", "302", "101"})
    expectFailure(answeringWith("HTTP/1.1 " + status + " X\r\ncontent-length: 5\r\n\r\nsorry"),
                  "The proxy refused the connection with HTTP " + status + ".");
}

TEST(ProxyTunnel, describesWhatIsNoProxy) {
  expectFailure(answeringWith("220 mail.example ready\r\n\r\n"), "The proxy failed: The answer is not valid HTTP.");
  expectFailure([](Tcp::socket socket) { testing_network::readHead(socket); },
                "The proxy failed: The connection was lost.");
  expectFailure(answeringWith("HTTP/1.1 200 OK\r\n\r\nwelcome"), "The proxy sent what is no answer.");
}

TEST(ProxyTunnel, refusesAHeadWithoutEnd) {
  expectFailure(
      [](Tcp::socket socket) {
        testing_network::readHead(socket);
        boost::asio::write(socket, boost::asio::buffer(std::string("HTTP/1.1 200 OK\r\n")));
        for (;;)
          boost::asio::write(socket, boost::asio::buffer("x-filler: " + std::string(1000, 'x') + "\r\n"));
      },
      "The proxy failed: The answer is not valid HTTP.");
}

TEST(ProxyTunnel, givesUpOnAProxyThatHangs) {
  expectFailure([](Tcp::socket socket) { testing_network::readToEnd(socket); }, "The connection timed out.",
                Seconds{0.3});
  expectFailure(answeringWith("HTTP/1.1 200 Conn"), "The connection timed out.", Seconds{0.3});
  const std::string silentRelay = "HTTP/1.1 200 Connection established\r\n\r\n";
  expectFailure(answeringWith(silentRelay), "The connection timed out.", Seconds{0.3});
}

TEST(ProxyTunnel, saysThatItIsTheProxyThatCannotBeReached) {
  const testing_network::RefusingPort refusing;
  NetworkThread refused(through("http://" + refusing.authority()));
  EXPECT_EQ(httpOutcome(refused, "https://relay.example/x"), "The proxy failed: Connection refused.");
  NetworkThread unknown(through("http://no-such-proxy.invalid:3128"));
  EXPECT_EQ(webSocketOutcome(unknown, "wss://relay.example/agent"),
            "The proxy failed: The host name does not resolve.");
}

TEST(ProxyTunnel, goesRoundNoProxyThatItCannotSpeakTo) {
  NetworkThread network(through("socks5://owner:secret@127.0.0.1:9"));
  const std::string line = "The proxy speaks socks5, but only http proxies are supported.";
  EXPECT_EQ(httpOutcome(network, "https://relay.example/x"), line);
  EXPECT_EQ(webSocketOutcome(network, "wss://relay.example/agent"), line);
}

}  // namespace
}  // namespace tallyfox::linux_os
