// URI references are split, checked and put together again; what is none is refused, not guessed at.

#include "base/Url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallyfox {
namespace {

TEST(Url, splitsAllParts) {
  const auto url = Url::parsed("WSS://Ada:pa%20ss@Relay.Example.com:8443/a/b%2Fc;d?q=1&r=/?#top?/");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme, "wss");
  EXPECT_EQ(url->user, "Ada:pa%20ss");
  EXPECT_EQ(url->host, "Relay.Example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->path, "/a/b%2Fc;d");
  EXPECT_EQ(url->query, "q=1&r=/?");
  EXPECT_EQ(url->fragment, "top?/");
}

TEST(Url, tellsAbsentPartsFromEmptyOnes) {
  const auto bare = Url::parsed("wss://host");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(*bare,
            (Url{.scheme = "wss", .user = {}, .host = "host", .port = {}, .path = "", .query = {}, .fragment = {}}));
  const auto marked = Url::parsed("wss://host?#");
  ASSERT_TRUE(marked.has_value());
  EXPECT_EQ(marked->query, "");
  EXPECT_EQ(marked->fragment, "");
}

TEST(Url, readsReferencesWithoutSchemeOrAuthority) {
  EXPECT_EQ(Url::parsed("")->path, "");
  EXPECT_EQ(Url::parsed("relay.example.com")->path, "relay.example.com");
  EXPECT_EQ(Url::parsed("/a:b")->path, "/a:b");
  EXPECT_EQ(Url::parsed("//host/path")->host, "host");
  EXPECT_EQ(Url::parsed("localhost:8080")->scheme, "localhost");
  EXPECT_EQ(Url::parsed("mailto:a@b")->path, "a@b");
}

TEST(Url, hasNoHostWhenTheHostIsEmpty) {
  for (const char* text : {"wss://", "wss:///path", "wss://:443", "wss://user@/path", "wss:path"}) {
    const auto url = Url::parsed(text);
    ASSERT_TRUE(url.has_value()) << text;
    EXPECT_FALSE(url->host.has_value()) << text;
  }
}

TEST(Url, readsIpv6LiteralsWithoutTheirBrackets) {
  EXPECT_EQ(Url::parsed("ws://[::1]")->host, "::1");
  const auto url = Url::parsed("ws://[2001:db8::192.0.2.1]:80/");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->host, "2001:db8::192.0.2.1");
  EXPECT_EQ(url->port, 80);
}

TEST(Url, readsPortsUpTo65535) {
  EXPECT_EQ(Url::parsed("ws://h:0")->port, 0);
  EXPECT_EQ(Url::parsed("ws://h:65535")->port, 65535);
  EXPECT_EQ(Url::parsed("ws://h:")->port, std::nullopt);
}

TEST(Url, refusesWhatIsNoReference) {
  const std::vector<std::string> refused = {
      "not a url",       // a blank
      "wss://ho st",     //
      "wss://host/a b",  //
      "wss://host/\n",   // controls
      std::string("wss://host\0", 11),
      "wss://höst",        // beyond ASCII
      "wss://host/<>",     // delimiters
      "wss://host/\"",     //
      "wss://host/\\",     //
      "wss://host/^",      //
      "wss://host/{id}",   //
      "wss://host/[",      //
      "wss://host?[]",     //
      "wss://host#a#b",    //
      "wss://host/%",      // percent-encodings
      "wss://host/%4",     //
      "wss://host/%4g",    //
      "wss://%zz",         //
      "wss://host:65536",  // ports
      "wss://host:99999999999999999999",
      "wss://host:80a",      //
      "wss://host:-1",       //
      "wss://host:+1",       //
      "wss://host:80:80",    //
      "wss://a@b@c",         // two users
      "wss://[::1",          // brackets
      "wss://::1]",          //
      "wss://[]",            //
      "wss://[host]",        //
      "wss://[::1]x",        //
      "wss://[::1%25eth0]",  //
      "://host",             // schemes
      "1ws://host",          //
      "w_s://host",          //
      ":",                   //
  };
  for (const std::string& text : refused)
    EXPECT_FALSE(Url::parsed(text).has_value()) << testing::PrintToString(text);
}

TEST(Url, givesBackTheTextItWasReadFrom) {
  for (const std::string text :
       {"", "relay.example.com", "/path", "wss://host", "wss://user@host:1/p?q#f", "ws://[::1]:8080/", "//host/p",
        "wss:", "mailto:a@b", "?q", "#f", "wss://host?#", "wss://h/%41", "wss://h//p", "wss://:443/"}) {
    const auto url = Url::parsed(text);
    ASSERT_TRUE(url.has_value()) << text;
    EXPECT_EQ(url->text(), text);
  }
}

TEST(Url, hasNoTextWhenItsPartsFormNone) {
  Url relative;
  relative.host = "host";
  relative.path = "relative";
  EXPECT_EQ(relative.text(), std::nullopt);

  Url doubled;  // would be read as an authority
  doubled.path = "//host";
  EXPECT_EQ(doubled.text(), std::nullopt);

  Url colon;  // would be read as a scheme
  colon.path = "a:b/c";
  EXPECT_EQ(colon.text(), std::nullopt);
  colon.path = "a/b:c";
  EXPECT_EQ(colon.text(), "a/b:c");
}

}  // namespace
}  // namespace tallyfox
