/*
 * Lets several providers share the single appearance query. The list stays sorted by falling
 * priority, and askChain walks it until one answers true. askChain is installed when the list
 * gains its first entry and withdrawn when the last one goes.
 */
#include "engine/render/appearance_providers.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Provider {
  int id;
  int priority;
  AppearanceQuery query;
};
std::vector<Provider>& providers() {
  static std::vector<Provider> list;
  return list;
}

bool askChain(ObjectId object, Appearance& out) {
  for (const Provider& p : providers()) {
    // Fresh for each provider, so one that answers false leaves nothing behind in out.
    Appearance a;
    if (p.query(object, a)) {
      out = a;
      return true;
    }
  }
  return false;
}
}  // namespace

int addAppearanceProvider(AppearanceQuery provider, int priority) {
  static int nextId = 1;
  auto& list = providers();
  if (list.empty()) setAppearanceQuery(&askChain);
  Provider p{nextId++, priority, std::move(provider)};
  // Higher priority first; among equals, the one added first.
  auto at = std::find_if(list.begin(), list.end(), [&](const Provider& q) { return q.priority < priority; });
  // With priorities 10, 5, 0 in the list, a new 5 lands just before the 0.
  list.insert(at, std::move(p));
  return nextId - 1;
}

void removeAppearanceProvider(int id) {
  auto& list = providers();
  std::erase_if(list, [id](const Provider& p) { return p.id == id; });
  if (list.empty()) setAppearanceQuery({});
}

}  // namespace engine
