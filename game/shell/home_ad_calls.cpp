#include "game/shell/home_ad_calls.h"

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "game/shell/object_lookup.h"

namespace game {

bool callAdsService(std::string_view typeName, std::string_view method) {
  engine::Ref<engine::Component> service = findFirstOfTypeName(typeName);
  if (!service.alive()) return false;
  // A service without the method logs one line; the caller goes on either way.
  engine::Engine::current().guarded(typeName, [service, method] { engine::callMethod(*service, method); });
  return true;
}

}  // namespace game
