#pragma once
// A harness whose net system fetches from a promotion server started for the test (or from no
// host at all), with an ad network that only records and an outward-link opener that only
// records, plus the frame loop that waits in real time for downloads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http.h"
#include "engine/net/open_link.h"
#include "engine/platform/log.h"
#include "engine/testing/harness.h"
#include "engine/testing/stand_in_content.h"
#include "tests/engine/net/promo_server.h"
#include "tests/game/ads/recording_network.h"

namespace ads_test {

// The game's content with two real rooms and a bare "Target" scene to change to.
inline engine::testing::StandInContent& roomsContent() {
  static engine::testing::StandInContent fixture(CB_CONTENT_DIR, {.real = {"Terrace", "LivingRoom"}, .standIns = {"Target"}});
  return fixture;
}

class PromoTest : public ::testing::Test {
 protected:
  // The server's fault mode; empty: no server and no content host.
  virtual std::string fault() const { return "none"; }

  void SetUp() override {
    if (!fault().empty()) {
      server = std::make_unique<engine::testing::PromoServer>(fault());
      ASSERT_TRUE(server->ready()) << server->error();
      engine::net::Net::of(h.engine())->configure({.contentHost = server->base(), .caFile = server->caFile()});
    }
    engine::net::setLinkOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    logStart = engine::log::count();
  }
  void TearDown() override { engine::net::setLinkOpener({}); }

  // Runs frames of 1/60 s, sleeping a little between them as a real frame loop would, until
  // `done` holds or `seconds` of wall time have passed; returns whether it held.
  bool runUntil(const std::function<bool()>& done, double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Error lines since the test began, without the net's own ("error: net: ...", which give the
  // reason of a failed download): what the game itself wrote.
  std::vector<std::string> gameErrors() const {
    std::vector<std::string> out;
    for (const std::string& line : engine::log::since(logStart))
      if (line.starts_with("error: ") && !line.starts_with("error: net: ")) out.push_back(line);
    return out;
  }

  std::unique_ptr<engine::testing::PromoServer> server;
  engine::testing::Harness h{roomsContent().options()};
  std::shared_ptr<NetworkRecord> ads = recordAds(h.engine());
  std::vector<std::string> opened;  // links handed to the opener
  std::size_t logStart = 0;
};

}  // namespace ads_test
