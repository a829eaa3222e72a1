/*
 * Counts the game's ad calls in one NetworkRecord, which the network, the ads it creates and the
 * test share through shared_ptr. recordAds builds the record, gives the engine a network that
 * writes to it and returns it, so a test reads the counters without reaching the network or its
 * ads. One value travels the other way: the test sets interstitialsLoad, and an interstitial reads
 * it when asked to load.
 */
#pragma once
// An ad network for tests: it serves nothing, records what the game asks of it and lets a test
// say whether the next interstitials have loaded.
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"

namespace ads_test {

// The counters only grow and are summed over all ads made. bannerShown is shared too, so with
// several banners it tells what the latest show or hide left behind.
struct NetworkRecord {
  std::vector<std::string> initialised;  // application ids, in call order
  int bannersMade = 0, bannerLoads = 0, bannerShows = 0, bannerHides = 0;
  bool bannerShown = false;
  int interstitialsMade = 0, interstitialLoads = 0, interstitialShows = 0;
  // Read at the moment of each load call, so changing it later does not affect an interstitial
  // that has already been asked to load.
  bool interstitialsLoad = false;  // whether a load completes (at once)
};

class RecordingNetwork : public engine::ads::AdNetwork {
 public:
  explicit RecordingNetwork(std::shared_ptr<NetworkRecord> record) : record_(std::move(record)) {}
  std::string_view name() const override { return "recording"; }
  void initialise(std::string_view appId) override { record_->initialised.emplace_back(appId); }
  bool isInitialised() const override { return !record_->initialised.empty(); }
  std::shared_ptr<engine::ads::BannerView> createBanner(std::string_view, engine::ads::BannerPosition) override;
  std::shared_ptr<engine::ads::Interstitial> createInterstitial(std::string_view) override;

 private:
  std::shared_ptr<NetworkRecord> record_;
};

class RecordingBanner : public engine::ads::BannerView {
 public:
  explicit RecordingBanner(std::shared_ptr<NetworkRecord> r) : r_(std::move(r)) { ++r_->bannersMade; }
  void load() override { ++r_->bannerLoads; }
  void show() override {
    ++r_->bannerShows;
    r_->bannerShown = true;
  }
  void hide() override {
    ++r_->bannerHides;
    r_->bannerShown = false;
  }
  bool isLoaded() const override { return r_->bannerLoads > 0; }
  bool isShown() const override { return r_->bannerShown; }
  float heightPixels() const override { return r_->bannerShown ? 90.0f : 0.0f; }
  // The listener is dropped, so the game gets no callbacks from this banner and has to ask for its
  // state.
  void setListener(engine::ads::AdListener) override {}

 private:
  std::shared_ptr<NetworkRecord> r_;
};

class RecordingInterstitial : public engine::ads::Interstitial {
 public:
  explicit RecordingInterstitial(std::shared_ptr<NetworkRecord> r) : r_(std::move(r)) { ++r_->interstitialsMade; }
  void load() override {
    ++r_->interstitialLoads;
    // A load that does not complete also clears an earlier success.
    loaded_ = r_->interstitialsLoad;
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    // A show without a completed load is not counted, so interstitialShows holds only those that
    // would have reached the screen. Clearing loaded_ afterwards means each further show needs a
    // load of its own.
    if (!loaded_) return;
    ++r_->interstitialShows;
    loaded_ = false;
  }
  bool isShowing() const override { return false; }
  void setListener(engine::ads::AdListener) override {}

 private:
  std::shared_ptr<NetworkRecord> r_;
  bool loaded_ = false;
};

// Defined after the ad classes because make_shared needs the complete type.
inline std::shared_ptr<engine::ads::BannerView> RecordingNetwork::createBanner(std::string_view,
                                                                              engine::ads::BannerPosition) {
  return std::make_shared<RecordingBanner>(record_);
}
inline std::shared_ptr<engine::ads::Interstitial> RecordingNetwork::createInterstitial(std::string_view) {
  return std::make_shared<RecordingInterstitial>(record_);
}

// Puts a fresh recording network into the engine and returns its record.
inline std::shared_ptr<NetworkRecord> recordAds(engine::Engine& engine) {
  auto record = std::make_shared<NetworkRecord>();
  engine::ads::setNetwork(engine, std::make_unique<RecordingNetwork>(record));
  return record;
}

}  // namespace ads_test
