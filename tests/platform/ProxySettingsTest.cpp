// Which connections go through which proxy: the variables that owners set for every program, as curl reads them.

#include "platform/linux/ProxySettings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "platform/memory/MemoryServices.hpp"

namespace tallyfox::linux_os {
namespace {

using Variables = std::map<std::string, std::string>;

/// "direct", "HOST:PORT" of the proxy with its authorization, or why there is no connection.
std::string wayTo(const std::string& url, const Variables& variables) {
  memory::MemoryEnvironment environment;
  for (const auto& [name, value] : variables)
    environment.set(name, value);
  const auto address =
      NetworkAddress::parsed(url, url.starts_with("ws") ? "ws" : "http", url.starts_with("ws") ? "wss" : "https");
  if (!address) return "no address";
  const auto proxy = ProxySettings::from(environment).proxyFor(*address);
  if (!proxy) return proxy.error().description;
  if (!*proxy) return "direct";
  const std::string authorization = (*proxy)->authorization;
  return (*proxy)->address.host + " " + (*proxy)->address.port + (authorization.empty() ? "" : " " + authorization);
}

struct Case {
  Variables variables;
  std::string expected;
};

TEST(ProxySettings, takesTheProxyFromTheFirstVariableThatSaysSomething) {
  const std::vector<Case> cases = {
      {{}, "direct"},
      {{{"HTTPS_PROXY", "http://a:1"}}, "a 1"},
      {{{"https_proxy", "http://b:2"}, {"HTTPS_PROXY", "http://a:1"}}, "b 2"},
      {{{"https_proxy", ""}, {"HTTPS_PROXY", "http://a:1"}}, "a 1"},
      {{{"ALL_PROXY", "http://c:3"}}, "c 3"},
      {{{"all_proxy", "http://d:4"}, {"ALL_PROXY", "http://c:3"}}, "d 4"},
      {{{"HTTPS_PROXY", "http://a:1"}, {"all_proxy", "http://d:4"}}, "a 1"},
      {{{"HTTPS_PROXY", ""}, {"ALL_PROXY", ""}}, "direct"},
      {{{"HTTP_PROXY", "http://a:1"}, {"http_proxy", "http://a:1"}}, "direct"},
      {{{"HTTPS_PROXY", "http://a:1"}, {"ALL_PROXY", "socks5://c:3"}}, "a 1"},
  };
  for (const auto& [variables, expected] : cases) {
    EXPECT_EQ(wayTo("wss://relay.example/agent", variables), expected);
    EXPECT_EQ(wayTo("https://relay.example/api", variables), expected);
  }
}

TEST(ProxySettings, readsTheAddressOfAProxy) {
  const std::map<std::string, std::string> cases = {
      {"http://proxy.example:3128", "proxy.example 3128"},
      {"HTTP://proxy.example:3128/", "proxy.example 3128"},
      {"proxy.example:3128", "proxy.example 3128"},
      {"proxy.example", "proxy.example 1080"},
      {"http://10.0.0.1:8080", "10.0.0.1 8080"},
      {"http://[2001:db8::2]:8080", "2001:db8::2 8080"},
      {"http://owner:secret@proxy.example:3128", "proxy.example 3128 Basic b3duZXI6c2VjcmV0"},
      {"owner:secret@proxy.example:3128", "proxy.example 3128 Basic b3duZXI6c2VjcmV0"},
      {"http://owner:se%40c%3Aret@proxy.example", "proxy.example 1080 Basic b3duZXI6c2VAYzpyZXQ="},
      {"http://owner@proxy.example", "proxy.example 1080 Basic b3duZXI6"},
      {"http://", "The address of the proxy is not valid."},
      {"//proxy.example://", "The address of the proxy is not valid."},
      {"http://proxy.example:port", "The address of the proxy is not valid."},
      {"http://proxy.example:66000", "The address of the proxy is not valid."},
      {"http://[half", "The address of the proxy is not valid."},
      {"https://owner:secret@proxy.example", "The proxy speaks https, but only http proxies are supported."},
      {"socks5h://proxy.example:1080", "The proxy speaks socks5h, but only http proxies are supported."},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(wayTo("wss://relay.example", {{"HTTPS_PROXY", text}}), expected) << text;
}

TEST(ProxySettings, goesRoundTheProxyToThisMachine) {
  for (const std::string proxy : {"http://a:1", "socks5://a:1"}) {
    for (const std::string host : {"localhost", "LOCALHOST", "localhost.", "relay.localhost", "127.0.0.1", "127.8.9.1",
                                   "[::1]", "[::ffff:127.0.0.1]"}) {
      EXPECT_EQ(wayTo("wss://" + host + ":8443/agent", {{"ALL_PROXY", proxy}}), "direct") << host;
      EXPECT_EQ(wayTo("ws://" + host + "/agent", {{"ALL_PROXY", proxy}}), "direct") << host;
    }
    EXPECT_EQ(wayTo("ws://relay.example/agent", {{"ALL_PROXY", proxy}}), "direct");
  }
  for (const std::string host : {"notlocalhost", "localhost.example", "128.0.0.1", "[::2]"})
    EXPECT_EQ(wayTo("wss://" + host + "/agent", {{"ALL_PROXY", "http://a:1"}}), "a 1") << host;
}

TEST(ProxySettings, takesTheLowerCaseListOfExceptionsFirst) {
  const Variables both = {{"HTTPS_PROXY", "http://a:1"}, {"no_proxy", "other.example"}, {"NO_PROXY", "relay.example"}};
  EXPECT_EQ(wayTo("wss://relay.example", both), "a 1");
  EXPECT_EQ(wayTo("wss://other.example", both), "direct");
}

struct Exception {
  std::string list;
  std::string authority;
  bool isException;
};

TEST(ProxyExceptions, matchNamesAddressesAndNetworks) {
  const std::vector<Exception> cases = {
      {"", "relay.example", false},
      {"*", "relay.example", true},
      {"*", "192.0.2.1", true},
      {"other.example, *", "relay.example", true},
      // Names, with their subdomains.
      {"relay.example", "relay.example", true},
      {"relay.example", "Relay.EXAMPLE", true},
      {"RELAY.example.", "relay.example", true},
      {"relay.example", "relay.example.", true},
      {"example", "relay.example", true},
      {"relay.example", "eu.relay.example", true},
      {".relay.example", "eu.relay.example", true},
      {".relay.example", "relay.example", true},
      {"*.relay.example", "eu.relay.example", true},
      {"relay.example", "myrelay.example", false},
      {"eu.relay.example", "relay.example", false},
      {"lay.example", "relay.example", false},
      {".", "relay.example", false},
      // Several, however they are separated.
      {"a.example,relay.example", "relay.example", true},
      {" a.example  relay.example ", "relay.example", true},
      {",,a.example,\trelay.example,", "relay.example", true},
      // Addresses, compared as numbers.
      {"192.0.2.1", "192.0.2.1", true},
      {"192.0.2.1", "192.0.2.10", false},
      {"2.1", "192.0.2.1", false},
      {"2001:db8::1", "[2001:0db8:0:0::1]", true},
      {"[2001:db8::1]", "[2001:db8::1]", true},
      {"2001:db8::2", "[2001:db8::1]", false},
      {"::ffff:192.0.2.1", "192.0.2.1", true},
      {"192.0.2.1", "relay.example", false},
      // Networks.
      {"192.0.2.0/24", "192.0.2.255", true},
      {"192.0.2.0/24", "192.0.3.0", false},
      {"192.0.2.128/25", "192.0.2.127", false},
      {"192.0.2.128/25", "192.0.2.129", true},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"0.0.0.0/0", "[2001:db8::1]", false},
      {"2001:db8::/33", "[2001:db8:7fff::1]", true},
      {"2001:db8::/33", "[2001:db8:8000::1]", false},
      {"192.0.2.0/33", "192.0.2.1", false},
      {"192.0.2.0/", "192.0.2.1", false},
      {"192.0.2.0/-1", "192.0.2.1", false},
      {"192.0.2.0/24/8", "192.0.2.1", false},
      {"relay.example/24", "relay.example", false},
      // Ports.
      {"relay.example:443", "relay.example", true},
      {"relay.example:8443", "relay.example", false},
      {"relay.example:8443", "relay.example:8443", true},
      {".relay.example:8443", "eu.relay.example:8443", true},
      {"192.0.2.1:8443", "192.0.2.1:8443", true},
      {"192.0.2.1:8443", "192.0.2.1", false},
      {"[2001:db8::1]:8443", "[2001:db8::1]:8443", true},
      {"[2001:db8::1]:8443", "[2001:db8::1]", false},
      {"relay.example:", "relay.example", false},
      {"relay.example:x", "relay.example", false},
      {":443", "relay.example", false},
  };
  for (const auto& [list, authority, isException] : cases) {
    const auto address = NetworkAddress::parsed("wss://" + authority + "/agent", "ws", "wss");
    ASSERT_TRUE(address) << authority;
    EXPECT_EQ(ProxyExceptions(list).contain(*address), isException) << list << " for " << authority;
  }
}

}  // namespace
}  // namespace tallyfox::linux_os
