#pragma once
// A chain of appearance providers behind engine/core/appearance.h. Several modules know what an
// object looks like (this one for SpriteRenderer, the UI toolkit for its images); each adds a
// provider here instead of calling setAppearanceQuery, which this chain owns. appearanceOf(obj)
// asks the providers in decreasing priority (then in the order added) and takes the first that
// answers true. The render module adds its SpriteRenderer provider at priority 0 at start-up.
//
//   static const int id = addAppearanceProvider([](ObjectId o, Appearance& a) { ...; return found; }, 10);
#include "engine/core/appearance.h"

namespace engine {

// Adds a provider; returns its id for removeAppearanceProvider. Main thread.
int addAppearanceProvider(AppearanceQuery provider, int priority = 0);
void removeAppearanceProvider(int id);

}  // namespace engine
