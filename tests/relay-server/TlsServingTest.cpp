// The relay's own TLS over real loopback sockets: handshakes good, bad and slow, WebSockets, new certificates, and
// ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <fstream>

#include "LiveRelay.hpp"
#include "RelayServer.hpp"
#include "TestAuthority.hpp"
#include "TlsTestClient.hpp"

namespace tallyfox::server {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using testing::LiveRelay;
using ::testing::Not;
using ::testing::StartsWith;
using testing::TestConnection;
using testing::TlsTestClient;
namespace message = testing::message;

const std::string health = "GET /healthz HTTP/1.1\r\nHost: localhost\r\n\r\n";

class TlsServingTest : public ::testing::Test {
 protected:
  TlsServingTest() {
    const auto issued = authority.issue("first");
    options.tls = TlsContext::Files{.certificate = issued.certificate, .key = issued.key};
  }
  [[nodiscard]] TlsTestClient connected(const LiveRelay& relay) const {
    return TlsTestClient(relay.port(), authority.certificate());
  }
  [[nodiscard]] std::string answered(const LiveRelay& relay, const std::string& request) const {
    auto client = connected(relay);
    client.write(request);
    return client.failure + client.readToEnd().value_or("open");
  }
  [[nodiscard]] std::string registered(const LiveRelay& relay, const std::string& pairingID,
                                       const std::string& token) const {
    return answered(relay, "PUT /api/pairings/" + pairingID +
                               "/relay-token HTTP/1.1\r\nHost: localhost\r\nauthorization: Bearer " + token +
                               "\r\nContent-Length: 28\r\n\r\n{\"client\":\"mac\",\"version\":1}");
  }
  /// Puts another certificate where the relay finds its own.
  void replaceFiles(const testing::TestAuthority::Issued& issued) const {
    fs::rename(issued.certificate, options.tls->certificate);
    fs::rename(issued.key, options.tls->key);
  }

  testing::TemporaryDirectory directory;
  fs::path data = directory.path() / "data";
  testing::TestAuthority authority{directory.path()};
  RelayOptions options;
};

TEST_F(TlsServingTest, answersRequestsUnderItsName) {
  const LiveRelay relay(data, {}, options);
  auto client = connected(relay);
  EXPECT_EQ(client.failure, "");
  EXPECT_EQ(client.version(), "TLSv1.3");
  EXPECT_EQ(client.peerName(), "first");
  client.write(health);
  EXPECT_THAT(client.readToEnd().value_or("open"), EndsWith("\r\n\r\nok\n"));
}

TEST_F(TlsServingTest, speaksTls12ToOlderClientsAndNothingOlder) {
  const LiveRelay relay(data, {}, options);
  TlsTestClient older(relay.port(), authority.certificate(), {.greatestVersion = TLS1_2_VERSION});
  EXPECT_EQ(older.failure, "");
  EXPECT_EQ(older.version(), "TLSv1.2");
  older.write(health);
  EXPECT_THAT(older.readToEnd().value_or("open"), EndsWith("\r\n\r\nok\n"));
  for (const int version : {TLS1_VERSION, TLS1_1_VERSION}) {
    const TlsTestClient old(relay.port(), authority.certificate(), {.greatestVersion = version});
    EXPECT_THAT(old.failure, HasSubstr("protocol version"));
  }
}

TEST_F(TlsServingTest, agreesOnHttp11AndOnNothingElse) {
  const LiveRelay relay(data, {}, options);
  const TlsTestClient both(relay.port(), authority.certificate(), {.protocols = "\x02h2\x08http/1.1"});
  EXPECT_EQ(both.failure, "");
  EXPECT_EQ(both.protocol(), "http/1.1");
  EXPECT_EQ(connected(relay).protocol(), "");
  const TlsTestClient other(relay.port(), authority.certificate(), {.protocols = "\x02h2"});
  EXPECT_THAT(other.failure, HasSubstr("no application protocol"));
}

TEST_F(TlsServingTest, carriesWebSocketsWithLongAndShortFrames) {
  LiveRelay relay(data, {}, options);
  ASSERT_THAT(registered(relay, "P1", "token"), StartsWith("HTTP/1.1 204 "));
  auto agent = connected(relay);
  ASSERT_EQ(agent.upgrade("/", "token"), 101U);
  EXPECT_THAT(agent.next(), HasSubstr("phone.status"));
  auto phone = connected(relay);
  ASSERT_EQ(phone.upgrade("/phone"), 101U);
  phone.send(message::hello("P1", "token", "D1", "Phone"));
  EXPECT_EQ(phone.next(), message::welcome(true));
  EXPECT_THAT(agent.next(), HasSubstr("phone.status"));
  // Many records, more than the buffers of both kernels hold.
  const std::string snapshot = message::snapshot("ax1:1", std::string(7'000'000, 'x'));
  agent.send(snapshot);
  EXPECT_EQ(phone.next(), snapshot);
  phone.send(message::request("R1"));
  EXPECT_EQ(agent.next(), message::request("R1"));
  agent.send(message::result("R1"));
  EXPECT_EQ(phone.next(), message::result("R1"));
  std::thread stopping([&] { relay.stop(); });
  EXPECT_EQ(phone.next(), "closed 1001");
  EXPECT_EQ(agent.next(), "closed 1001");
  stopping.join();
}

TEST_F(TlsServingTest, keepsAConnectionThatLoadsThePageAndForbidsOthersThanTls) {
  options.pageDirectory = directory.path() / "page";
  fs::create_directory(*options.pageDirectory);
  std::ofstream(*options.pageDirectory / "index.html") << "<!doctype html>";
  std::ofstream(*options.pageDirectory / "long.txt") << std::string(300'000, 'x') << "end";
  const LiveRelay relay(data, {}, options);
  auto client = connected(relay);
  client.write("GET / HTTP/1.1\r\nHost: localhost\r\n\r\nGET /long.txt HTTP/1.1\r\nHost: localhost\r\n\r\n");
  EXPECT_THAT(client.readUntil("<!doctype html>"), HasSubstr("\r\nStrict-Transport-Security: max-age=31536000\r\n"));
  EXPECT_THAT(client.readUntil("xend"), HasSubstr("\r\nContent-Length: 300003\r\n"));
  client.write("GET /other HTTP/1.1\r\nHost: localhost\r\n\r\n");
  EXPECT_THAT(client.readToEnd().value_or("open"), StartsWith("HTTP/1.1 404 "));
}

TEST_F(TlsServingTest, cutsAHandshakeThatDoesNotCome) {
  RelayLimits limits;
  limits.requestTime = std::chrono::milliseconds(200);
  const LiveRelay relay(data, limits, options);
  TestConnection silent(relay.port());
  EXPECT_EQ(silent.readToEnd(), "");
  TestConnection slow(relay.port());
  slow.write(std::string("\x16\x03\x01\x02", 4));
  EXPECT_EQ(slow.readToEnd(), "");
  auto idle = connected(relay);
  EXPECT_EQ(idle.readToEnd(), "") << "the request shares the handshake's time";
}

TEST_F(TlsServingTest, countsHandshakesAmongTheStrangers) {
  RelayLimits limits;
  limits.unauthenticatedConnections = 1;
  const LiveRelay relay(data, limits, options);
  TestConnection oldest(relay.port());
  EXPECT_THAT(answered(relay, health), EndsWith("\r\n\r\nok\n"));
  EXPECT_EQ(oldest.readToEnd(), "");
}

TEST_F(TlsServingTest, tellsAStrangerTooManyInsideTls) {
  RelayLimits limits;
  limits.unauthenticatedConnections = 1;
  const LiveRelay relay(data, limits, options);
  auto oldest = connected(relay);
  const TestConnection stranger(relay.port());
  EXPECT_THAT(oldest.readToEnd().value_or("open"), StartsWith("HTTP/1.1 503 "));
}

TEST_F(TlsServingTest, closesOnWhatIsNoTls) {
  const LiveRelay relay(data, {}, options);
  for (const std::string& text : {health, std::string(5000, '\0'), std::string("\x16\x03\x01\x00\x05hello", 10)}) {
    TestConnection plain(relay.port());
    plain.write(text);
    EXPECT_THAT(plain.readToEnd().value_or("open"), Not(AnyOf(HasSubstr("HTTP"), HasSubstr("open"))));
  }
  EXPECT_THAT(answered(relay, health), EndsWith("\r\n\r\nok\n"));
}

TEST_F(TlsServingTest, cutsConnectionsBeyondTheLimitOfAnAddressWithoutAHandshake) {
  RelayLimits limits;
  limits.connectionsPerAddress = {.burst = 1, .perSecond = 0.001};
  const LiveRelay relay(data, limits, options);
  EXPECT_THAT(answered(relay, health), EndsWith("\r\n\r\nok\n"));
  EXPECT_NE(connected(relay).failure, "");
}

TEST_F(TlsServingTest, answersAClientThatHasClosedItsDirection) {
  const LiveRelay relay(data, {}, options);
  auto client = connected(relay);
  client.write(health);
  client.shutdownSend();
  EXPECT_THAT(client.readToEnd().value_or("open"), EndsWith("\r\n\r\nok\n"));
}

TEST_F(TlsServingTest, noticesASocketThatEndsWithoutAWord) {
  const LiveRelay relay(data, {}, options);
  ASSERT_THAT(registered(relay, "P1", "token"), StartsWith("HTTP/1.1 204 "));
  auto agent = connected(relay);
  ASSERT_EQ(agent.upgrade("/", "token"), 101U);
  EXPECT_THAT(agent.next(), HasSubstr("\"phoneConnected\":false"));
  for (const bool halfOpen : {true, false}) {
    auto phone = connected(relay);
    ASSERT_EQ(phone.upgrade("/phone"), 101U);
    phone.send(message::hello("P1", "token", "D1", "Phone"));
    EXPECT_THAT(agent.next(), HasSubstr("\"phoneConnected\":true"));
    halfOpen ? phone.shutdownSend() : phone.cut();
    EXPECT_THAT(agent.next(), HasSubstr("\"phoneConnected\":false"));
  }
}

TEST_F(TlsServingTest, readsNewCertificatesForNewConnectionsAlone) {
  LiveRelay relay(data, {}, options);
  ASSERT_THAT(registered(relay, "P1", "token"), StartsWith("HTTP/1.1 204 "));
  auto agent = connected(relay);
  ASSERT_EQ(agent.upgrade("/", "token"), 101U);
  EXPECT_THAT(agent.next(), HasSubstr("phone.status"));
  replaceFiles(authority.issue("second"));
  EXPECT_EQ(connected(relay).peerName(), "first") << "nobody asked for it yet";
  relay.reload();
  EXPECT_EQ(connected(relay).peerName(), "second");
  EXPECT_THAT(relay.console.text(), HasSubstr("TLS certificate read again.\n"));
  auto phone = connected(relay);
  ASSERT_EQ(phone.upgrade("/phone"), 101U);
  phone.send(message::hello("P1", "token", "D1", "Phone"));
  EXPECT_THAT(agent.next(), HasSubstr("\"phoneConnected\":true")) << "under the first certificate";
}

TEST_F(TlsServingTest, keepsTheOldCertificateWhenTheNewOneIsBroken) {
  LiveRelay relay(data, {}, options);
  const auto second = authority.issue("second");
  fs::rename(second.certificate, options.tls->certificate);
  relay.reload();
  EXPECT_EQ(connected(relay).peerName(), "first");
  EXPECT_THAT(relay.console.text(), HasSubstr("Unable to reload, all settings stay: Unable to use the TLS key " +
                                              options.tls->key.string() + ": key values mismatch\n"));
  std::ofstream(options.tls->certificate) << "no certificate";
  relay.reload();
  EXPECT_EQ(connected(relay).peerName(), "first");
  EXPECT_THAT(relay.console.text(), HasSubstr("Unable to use the TLS certificate "));
}

TEST_F(TlsServingTest, warnsOfAKeyForEveryoneAndOfAnExpiredCertificate) {
  const auto expired = authority.issue("expired", -60);
  fs::permissions(expired.key, fs::perms::others_read, fs::perm_options::add);
  options.tls = TlsContext::Files{.certificate = expired.certificate, .key = expired.key};
  const LiveRelay relay(data, {}, options);
  EXPECT_THAT(relay.console.text(),
              HasSubstr("Everyone on this machine can read the TLS key " + expired.key.string() + ".\n"));
  EXPECT_THAT(relay.console.text(),
              HasSubstr("The TLS certificate " + expired.certificate.string() + " has expired.\n"));
}

TEST_F(TlsServingTest, doesNotStartWithoutAGoodPairOfFiles) {
  testing::RecordedConsole console;
  options.address = "127.0.0.1";
  options.dataDirectory = data;
  const auto fault = [&](const fs::path& certificate, const fs::path& key) {
    options.tls = TlsContext::Files{.certificate = certificate, .key = key};
    const auto relay = RelayServer::open(options, {}, console);
    return relay ? "none" : relay.error();
  };
  const auto one = authority.issue("one");
  const auto other = authority.issue("other");
  const fs::path absent = directory.path() / "absent";
  const fs::path locked = directory.path() / "locked.key";
  std::ofstream(locked) << "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIB\n-----END ENCRYPTED PRIVATE KEY-----\n";
  EXPECT_EQ(fault(absent, one.key),
            "Unable to use the TLS certificate " + absent.string() + ": No such file or directory");
  EXPECT_EQ(fault(one.certificate, absent),
            "Unable to use the TLS key " + absent.string() + ": No such file or directory");
  EXPECT_EQ(fault(one.certificate, other.key),
            "Unable to use the TLS key " + other.key.string() + ": key values mismatch");
  EXPECT_EQ(fault(one.key, one.key), "Unable to use the TLS certificate " + one.key.string() + ": no start line");
  EXPECT_THAT(fault(one.certificate, locked), StartsWith("Unable to use the TLS key " + locked.string() + ": "));
  EXPECT_THAT(console.text(), "");
  EXPECT_EQ(fault(one.certificate, one.key), "none");
}

}  // namespace
}  // namespace tallyfox::server
