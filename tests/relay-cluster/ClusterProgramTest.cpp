// Three relay programs and a NATS server: a pairing spread over them, what they say when NATS will not do, and what
// happens while NATS is away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "Cluster.hpp"
#include "LiveRelay.hpp"

namespace tallyfox::server {
namespace {

using testing::Cluster;
using ::testing::HasSubstr;
using testing::NatsServer;
using ::testing::Not;
using testing::registered;
using testing::RelayProcess;
using testing::TestPhone;
using testing::TestSocket;
namespace message = testing::message;

/// A relay counts how often it is asked.
constexpr std::chrono::milliseconds askAgain{100};

std::string startError(const std::string& url, std::vector<std::string> more = {}) {
  std::vector<std::string> arguments{"--listen", "127.0.0.1:0", "--nats", url};
  arguments.insert(arguments.end(), more.begin(), more.end());
  RelayProcess relay(arguments);
  std::string line = relay.errors.line();
  EXPECT_EQ(relay.errors.line(), "") << "one line";
  EXPECT_EQ(relay.ended(), 1);
  return line;
}

/// Frames until one that contains this.
std::string until(TestSocket& socket, const std::string& part) {
  std::string frame = socket.next();
  while (!frame.contains(part) && !frame.starts_with("closed") && frame != "cut" && frame != "silence")
    frame = socket.next();
  EXPECT_THAT(frame, HasSubstr(part));
  return frame;
}

TEST(ClusterStart, saysInOneLineWhyItCannotStart) {
  EXPECT_THAT(
      startError("nats://kim:secret@127.0.0.1:9"),
      ::testing::AllOf(HasSubstr("Unable to connect to NATS at nats://127.0.0.1:9: "), Not(HasSubstr("secret"))));
  const NatsServer plain("max_payload: 9MB\n");
  EXPECT_EQ(startError(plain.url()), "Unable to keep pairings in NATS at " + plain.url() +
                                         ": NATS has no JetStream: enable jetstream in its configuration");
  const NatsServer small("jetstream {}\n");
  EXPECT_EQ(startError(small.url()),
            "NATS at " + small.url() +
                " takes messages of 1048576 bytes at most: set max_payload in its configuration to 8404992 or more");
  const NatsServer locked("max_payload: 9MB\njetstream {}\nauthorization { user: kim, password: \"secret\" }\n");
  EXPECT_THAT(startError(locked.url()), HasSubstr("Unable to connect to NATS at " + locked.url()));
  EXPECT_EQ(startError(locked.url(), {"--nats-credentials", "/nowhere"}), "Unable to read /nowhere");
  EXPECT_THAT(startError(locked.url(), {"--nats-ca", "/nowhere"}), HasSubstr("Unable to read /nowhere"));
}

TEST(ClusterStart, takesAUserAndAPasswordFromTheAddress) {
  const NatsServer locked("max_payload: 9MB\njetstream {}\nauthorization { user: kim, password: \"secret\" }\n");
  RelayProcess relay({"--listen", "127.0.0.1:0", "--nats",
                      "nats://kim:secret@127.0.0.1:" + std::to_string(locked.port()), "--nats-prefix", "other"});
  const std::uint16_t port = relay.port();
  EXPECT_EQ(registered(port, "P1", "token").status, 204U);
  relay.signal(SIGTERM);
  EXPECT_EQ(relay.ended(), 0);
}

TEST(ClusterProgram, aPairingSpreadsOverThreeRelays) {
  Cluster cluster;
  ASSERT_EQ(registered(cluster.port(0), "P1", "token").status, 204U);
  EXPECT_EQ(registered(cluster.port(1), "P1", "token").status, 204U);
  EXPECT_EQ(registered(cluster.port(2), "P1", "other").status, 401U);
  TestPhone early(cluster.port(1), "P1", "token", "D1");
  EXPECT_EQ(early.next(), message::welcome(false));
  TestSocket agent(cluster.port(0), "/", "token");
  EXPECT_EQ(early.next(), message::agentStatus(true));
  until(agent, R"("connected":true)");
  agent.send(message::snapshot("ax1:1"));
  EXPECT_EQ(early.next(), message::snapshot("ax1:1"));
  TestPhone late(cluster.port(2), "P1", "token", "D2");
  EXPECT_EQ(late.next(), message::welcome(true));
  EXPECT_EQ(late.next(), message::snapshot("ax1:1"));
  until(agent, R"("phoneCount":2)");
  late.send(message::request("R1"));
  EXPECT_EQ(until(agent, "approval.request"), message::request("R1"));
  agent.send(message::result("R1"));
  EXPECT_EQ(early.next(), message::result("R1"));
  EXPECT_EQ(late.next(), message::result("R1"));

  TestSocket newer(cluster.port(2), "/", "token");
  EXPECT_EQ(until(agent, "closed"), "closed 4000");
  early.send(message::request("R2"));
  EXPECT_EQ(until(newer, "approval.request"), message::request("R2"));
  newer.send(message::unpair("D1"));
  EXPECT_EQ(until(early, "phone.unpaired"), message::unpaired);
  EXPECT_EQ(early.next(), "closed 4410");
  TestPhone again(cluster.port(0), "P1", "token", "D1");
  EXPECT_EQ(again.next(), "closed 4410");
  newer.send(message::unpairAll);
  EXPECT_EQ(until(late, "phone.unpaired"), message::unpaired);
  EXPECT_EQ(late.next(), "closed 4410");
  EXPECT_EQ(until(newer, "closed"), "closed 4410");
  EXPECT_EQ(registered(cluster.port(1), "P1", "token").status, 410U);
  EXPECT_EQ(TestSocket(cluster.port(0), "/", "token").status, 410U);
}

TEST(ClusterProgram, carriesTheGreatestFrameBetweenRelays) {
  Cluster cluster;
  ASSERT_EQ(registered(cluster.port(0), "P1", "token").status, 204U);
  TestSocket agent(cluster.port(0), "/", "token");
  TestPhone phone(cluster.port(1), "P1", "token", "D1");
  EXPECT_EQ(phone.next(), message::welcome(true));
  const std::size_t rest = message::snapshot("ax1:1").size();
  const std::string greatest = message::snapshot("ax1:1", std::string(8U * 1024U * 1024U - rest, 'x'));
  agent.send(greatest);
  EXPECT_TRUE(phone.next() == greatest);
  TestPhone late(cluster.port(2), "P1", "token", "D2");
  EXPECT_EQ(late.next(), message::welcome(true));
  EXPECT_TRUE(late.next() == greatest);
}

TEST(ClusterProgram, whileNatsIsAwayItsOwnSocketsGoOnAndNewcomersAreRefused) {
  Cluster cluster;
  ASSERT_EQ(registered(cluster.port(0), "P1", "token").status, 204U);
  TestSocket agent(cluster.port(0), "/", "token");
  TestPhone phone(cluster.port(0), "P1", "token", "D1");
  EXPECT_EQ(phone.next(), message::welcome(true));
  TestPhone far(cluster.port(1), "P1", "token", "D2");
  EXPECT_EQ(far.next(), message::welcome(true));
  until(agent, R"("phoneCount":2)");
  agent.send(message::snapshot("ax1:1"));
  EXPECT_EQ(phone.next(), message::snapshot("ax1:1"));
  EXPECT_EQ(far.next(), message::snapshot("ax1:1"));

  cluster.nats.kill();
  phone.send(message::request("R1"));
  EXPECT_EQ(until(agent, "approval.request"), message::request("R1"));
  EXPECT_EQ(registered(cluster.port(0), "P2", "token-2").status, 500U);
  EXPECT_EQ(TestSocket(cluster.port(1), "/", "token").status, 500U);
  TestPhone refused(cluster.port(2), "P1", "token", "D3");
  EXPECT_EQ(refused.next(), "closed 1011");
  far.send(message::request("R2"));
  EXPECT_THAT(until(far, "decision.undeliverable"), HasSubstr("R2"));

  cluster.nats.start();
  // Nobody says when all three are connected again, so newcomers ask until they are let in.
  for (std::size_t node = 0; node < Cluster::size; ++node)
    while (registered(cluster.port(node), "P1", "token").status != 204U)
      std::this_thread::sleep_for(askAgain);
  std::string told;
  while (told != message::welcome(true)) {
    TestPhone late(cluster.port(2), "P1", "token", "D3");
    told = late.next();
    if (told != message::welcome(true)) std::this_thread::sleep_for(askAgain);
    if (told == message::welcome(true)) {
      EXPECT_EQ(late.next(), message::snapshot("ax1:1")) << "kept again after it was lost with the server's memory";
    }
  }
  agent.send(message::result("R3"));
  EXPECT_EQ(until(phone, "approval.result"), message::result("R3"));
  EXPECT_EQ(until(far, "approval.result"), message::result("R3"));
}

}  // namespace
}  // namespace tallyfox::server
