/*
 * Gives an engine one ad network, made on first request from a name in its settings, and one queue
 * of advert events. Networks and their handles post events into the queue, and the system runs
 * them later from onInput(), so that a listener is not entered from inside the call that caused
 * its event.
 */
#include "engine/ads/ad_network.h"

#include "engine/ads/ad_events.h"
#include "engine/ads/house_network.h"
#include "engine/ads/none_network.h"
#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/platform/log.h"

namespace engine::ads {

namespace {

// The engine's ad network and its event queue. Made after the render system and the input
// (higher order), so it goes before them and can take its overlay out of both.
class AdsSystem : public System {
 public:
  ~AdsSystem() override { network.reset(); }
  void onInput(Engine& engine) override { events->deliver(engine); }

  std::shared_ptr<detail::AdEvents> events = std::make_shared<detail::AdEvents>();
  std::unique_ptr<AdNetwork> network;
};
ENGINE_SYSTEM(AdsSystem, 920)

AdsSystem& systemOf(Engine& engine) {
  auto* s = engine.system<AdsSystem>();
  if (!s) throw EngineError("ads: this engine has no ads system");
  return *s;
}

}  // namespace

const char* adEventName(AdEvent event) {
  switch (event) {
    case AdEvent::Loaded: return "loaded";
    case AdEvent::FailedToLoad: return "failed";
    case AdEvent::Opened: return "opened";
    case AdEvent::Closed: return "closed";
    case AdEvent::Clicked: return "clicked";
  }
  return "?";
}

namespace detail {

void AdEvents::deliver(Engine& engine) {
  // Taking the queue out first lets a listener cause more events, say by calling load(), without
  // changing the vector being walked; those wait for the next call.
  std::vector<std::function<void()>> now = std::exchange(pending_, {});
  for (auto& event : now) engine.guarded("ads: an advert's listener", event);
}

void postEvent(const std::weak_ptr<AdEvents>& events, const std::weak_ptr<ListenerSlot>& slot, AdEvent event,
               std::string message) {
  auto queue = events.lock();
  if (!queue) return;
  // The slot is looked up again at delivery: a handle dropped since then gets no call, and a
  // listener replaced since then is not the one called.
  queue->post([slot, event, message = std::move(message)] {
    auto s = slot.lock();
    if (s && s->listener) {
      AdListener listener = s->listener;  // the listener may replace itself
      listener(event, message);
    }
  });
}

std::shared_ptr<AdEvents> eventsOf(Engine& engine) { return systemOf(engine).events; }

}  // namespace detail

AdNetwork& networkOf(Engine& engine) {
  AdsSystem& s = systemOf(engine);
  // An empty pointer means "not made yet", so after setNetwork() with null the next call here
  // builds a network from the settings again.
  if (!s.network) {
    const net::Net* n = net::Net::of(engine);
    const std::string name = n ? n->settings().adNetwork : "house";
    if (name == "house") {
      s.network = makeHouseNetwork(engine);
    } else {
      if (name != "none") log::error("ads: unknown ad network '" + name + "' (using none)");
      s.network = makeNoneNetwork(engine);
    }
  }
  return *s.network;
}

AdNetwork& network() { return networkOf(Engine::current()); }

void setNetwork(Engine& engine, std::unique_ptr<AdNetwork> network) { systemOf(engine).network = std::move(network); }

}  // namespace engine::ads
