#pragma once
// Internal to engine/ads: the queue that carries ad events to listeners. Networks post what
// happened; the ads system delivers it in the next input phase of the frame (engine/core/engine.h,
// phase 2, after the net system has handed over finished downloads), so a listener never runs
// inside the call that caused its event. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"

namespace engine::ads::detail {

class AdEvents {
 public:
  void post(std::function<void()> event) { pending_.push_back(std::move(event)); }
  // Runs what was posted before this call; events posted meanwhile wait for the next frame.
  void deliver(Engine& engine);

 private:
  std::vector<std::function<void()>> pending_;
};

// What every handle keeps: its listener, reached through a weak pointer when an event is
// delivered, so a handle dropped meanwhile gets nothing.
struct ListenerSlot {
  AdListener listener;
};

// Posts `event` for the slot's listener, if the queue and the slot are still there by then.
void postEvent(const std::weak_ptr<AdEvents>& events, const std::weak_ptr<ListenerSlot>& slot, AdEvent event,
               std::string message = {});

// The engine's queue (made with the ads system).
std::shared_ptr<AdEvents> eventsOf(Engine& engine);

}  // namespace engine::ads::detail
