// The settings file (what it may hold, what a bad value does) and the https-only link opener.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/net_settings.h"
#include "engine/net/open_link.h"
#include "engine/platform/log.h"

using namespace engine;

namespace {

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files. The stream is a temporary that closes at the end of its statement, so the text is
// written out before the path is returned. The caller removes the file.
std::string writeFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / ("net-settings-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << text;
  return path.string();
}

// Each row is loaded into fresh settings and compared field by field, so a field the row leaves
// out of its expected value must still have its default. A bad value makes the load return false
// without losing the good ones beside it: with an http contentHost and "ads": "none", the host
// stays at its default while adNetwork becomes "none".
TEST(SettingsFile, KeepsEveryGoodValueAndNamesTheFirstBadOne) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    bool ok;
    net::NetSettings expected;
    const char* complaint;
  } cases[] = {
      {"no file", nullptr, true, {}, ""},
      {"every key",
       R"({"contentHost": "https://cdn.example/games/", "caFile": "/etc/ca.pem", "ads": "none",
           "storePage": "https://store.example/castlebright"})",
       true,
       {"https://cdn.example/games/", "/etc/ca.pem", "none", "https://store.example/castlebright"},
       ""},
      {"comments allowed", "{\n// where the feeds live\n\"contentHost\": \"https://a.example/\"}", true,
       {.contentHost = "https://a.example/"}, ""},
      {"an http host", R"({"contentHost": "http://cdn.example/", "ads": "none"})", false, {.adNetwork = "none"},
       "\"contentHost\" must be an https address"},
      {"an unknown network", R"({"ads": "billboard", "storePage": "https://s.example/"})", false,
       {.storePage = "https://s.example/"}, "\"ads\" must be house or none"},
      {"a number for a text", R"({"caFile": 3})", false, {}, "\"caFile\" must be a text"},
      {"not json", "contentHost = https://x", false, {}, "is not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.text ? writeFile("settings.json", c.text) : "/nonexistent/settings.json";
    net::NetSettings s;
    std::string error;
    EXPECT_EQ(net::loadNetSettings(path, s, error), c.ok) << error;
    EXPECT_EQ(s.contentHost, c.expected.contentHost);
    EXPECT_EQ(s.caFile, c.expected.caFile);
    EXPECT_EQ(s.adNetwork, c.expected.adNetwork);
    EXPECT_EQ(s.storePage, c.expected.storePage);
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    // The complaint has to fit on one line, even for text that is not JSON.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    if (c.text) std::filesystem::remove(path);
  }
}

// Each call sets one field and leaves the others at their defaults, so the complaint can only come
// from that field. "House" is refused because the network name is matched with its case.
TEST(SettingsFile, CommandLineValuesAreCheckedTheSameWay) {
  EXPECT_EQ(net::validateNetSettings({}), "");
  EXPECT_NE(net::validateNetSettings({.contentHost = "ftp://x/"}).find("content host must be an https address"),
            std::string::npos);
  EXPECT_NE(net::validateNetSettings({.adNetwork = "House"}).find("ad network must be house or none"), std::string::npos);
}

TEST(LinkOpener, OpensOnlyHttpsLinksAsWrittenAndRefusesTheRestWithOneLine) {
  log::setEcho(false);
  std::vector<std::string> opened;
  // The recorder stands in for the real opener, so no link leaves the test; it refers to the local
  // list, which is why it is replaced at the end.
  net::setLinkOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* link;
    bool opens;
  } cases[] = {
      {"https://store.example/apps/star-garden?from=castlebright&amp;panel=1", true},
      {"http://store.example/apps/star-garden", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"HTTPS://store.example/", false},
      {"https://", false},
      {"https://store.example/a b", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // The log may already hold lines from earlier rows, so each row looks only at what was added
    // after this count.
    const std::size_t lines = log::count();
    opened.clear();
    EXPECT_EQ(net::openLink(c.link), c.opens);
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u);
      // The "&amp;" in the first link must arrive as those five characters, not decoded to "&".
      EXPECT_EQ(opened[0], c.link) << "handed on exactly, escapes kept";
      EXPECT_EQ(log::count(), lines);
    } else {
      EXPECT_TRUE(opened.empty());
      auto written = log::since(lines);
      ASSERT_EQ(written.size(), 1u);
      EXPECT_EQ(written[0], std::string("error: link refused (not https): ") + c.link);
    }
  }
  net::setLinkOpener({});
  log::setEcho(true);
}

}  // namespace
