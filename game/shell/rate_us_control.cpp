/*
 * Reads the store page from the current net settings and hands it to the grown-up gate instead of
 * opening it directly.
 */
#include "game/shell/rate_us_control.h"

#include "engine/core/registry_impl.h"
#include "engine/net/http.h"
#include "engine/platform/log.h"
#include "game/shell/grown_up_gate.h"

namespace game {

using namespace engine;

void RateUsControl::describe(TypeBuilder<RateUsControl>& t) { t.method("RateUs", &RateUsControl::RateUs); }
ENGINE_REGISTER(RateUsControl)

void RateUsControl::RateUs() {
  net::Net* net = net::Net::current();
  // Without a Net the page stays empty, so one test covers both cases.
  const std::string page = net ? net->settings().storePage : std::string{};
  if (page.empty()) {
    log::error("RateUsControl: no store page configured; nothing to open");
    return;
  }
  GrownUpGate::askToOpen(page);
}

}  // namespace game
