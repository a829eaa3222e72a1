/*
 * Keeps one process-wide query and asks it on each lookup, falling back to default values when it
 * returns false.
 */
#include "engine/core/appearance.h"

namespace engine {
namespace {
// Built at the first call, so installing a query during static initialisation already finds it
// constructed.
AppearanceQuery& query() {
  static AppearanceQuery q;
  return q;
}
}  // namespace

void setAppearanceQuery(AppearanceQuery q) { query() = std::move(q); }

Appearance appearanceOf(ObjectId object) {
  Appearance a;
  if (query()) {
    Appearance found;
    if (query()(object, found)) return found;
  }
  return a;
}

}  // namespace engine
