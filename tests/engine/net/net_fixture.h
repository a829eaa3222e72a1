#pragma once
// NetFixture: an engine whose net system points at a promotion server started for the test, with
// helpers to run frames until downloads arrive and to read the net's log lines.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/platform/log.h"
#include "tests/engine/net/promo_server.h"

namespace engine::testing {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

class NetFixture : public ::testing::Test {
 protected:
  // The fault mode of the server this fixture starts.
  virtual std::string fault() const { return "none"; }

  void SetUp() override {
    log::setEcho(false);
    server = std::make_unique<PromoServer>(fault());
    ASSERT_TRUE(server->ready()) << server->error();
    engine = std::make_unique<Engine>(EngineOptions{.rendering = false});
    net()->configure({.contentHost = server->base(), .caFile = server->caFile()});
    logStart = log::count();
  }
  void TearDown() override {
    engine.reset();
    log::setEcho(true);
  }

  net::Net* net() { return net::Net::of(*engine); }

  // Runs frames (sleeping a little between them, as a real frame loop would) until `done` holds
  // or `seconds` of wall time have passed; returns whether it held.
  bool runUntil(const std::function<bool()>& done, double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine->step(kFrameSeconds);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool arrive(const net::DownloadRef& d, double seconds = 15) {
    return runUntil([&] { return d->isDone(); }, seconds);
  }

  // The net's error lines since the test began.
  std::vector<std::string> netErrors() const {
    std::vector<std::string> out;
    for (auto& line : log::since(logStart))
      if (line.rfind("error: net:", 0) == 0) out.push_back(line);
    return out;
  }

  std::unique_ptr<PromoServer> server;
  std::unique_ptr<Engine> engine;
  std::size_t logStart = 0;
};

}  // namespace engine::testing
