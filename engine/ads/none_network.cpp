/*
 * Answers each load with a failure and otherwise does nothing, so a game can run its advert code
 * unchanged without adverts. The network gives its handles a weak reference to the engine's event
 * queue, and load() posts the failure there instead of calling the listener itself.
 */
#include "engine/ads/none_network.h"

#include "engine/ads/ad_events.h"

namespace engine::ads {

namespace {

// One handle type serves both kinds: neither ever has an advert.
class NoFill : public BannerView, public Interstitial {
 public:
  explicit NoFill(std::weak_ptr<detail::AdEvents> events) : events_(std::move(events)) {}
  // The listener is looked up when the event is delivered, so one set just after load() still
  // hears of the failure.
  void load() override { detail::postEvent(events_, slot_, AdEvent::FailedToLoad, "no fill"); }
  void show() override {}
  void hide() override {}
  bool isLoaded() const override { return false; }
  bool isShown() const override { return false; }
  bool isShowing() const override { return false; }
  float heightPixels() const override { return 0; }
  // This one override serves both base classes, as do load(), show() and isLoaded().
  void setListener(AdListener listener) override { slot_->listener = std::move(listener); }

 private:
  std::weak_ptr<detail::AdEvents> events_;
  // Owned by the handle alone: dropping the handle before delivery cancels its waiting events.
  std::shared_ptr<detail::ListenerSlot> slot_ = std::make_shared<detail::ListenerSlot>();
};

class NoneNetwork : public AdNetwork {
 public:
  explicit NoneNetwork(Engine& engine) : events_(detail::eventsOf(engine)) {}
  std::string_view name() const override { return "none"; }
  void initialise(std::string_view) override { initialised_ = true; }
  bool isInitialised() const override { return initialised_; }
  std::shared_ptr<BannerView> createBanner(std::string_view, BannerPosition) override {
    return std::make_shared<NoFill>(events_);
  }
  std::shared_ptr<Interstitial> createInterstitial(std::string_view) override { return std::make_shared<NoFill>(events_); }

 private:
  // Weak, so neither the network nor its handles keep the queue alive after the engine's ads
  // system has gone.
  std::weak_ptr<detail::AdEvents> events_;
  bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AdNetwork> makeNoneNetwork(Engine& engine) { return std::make_unique<NoneNetwork>(engine); }

}  // namespace engine::ads
