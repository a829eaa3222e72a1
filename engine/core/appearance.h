#pragma once
// What an object looks like, in a form that tools (scripted sessions, tests) can print without
// knowing the renderer: the name of its sprite and its alpha. Rendering installs the query; with
// none installed every object reads as no sprite and alpha 1.
#include <functional>
#include <string>

#include "engine/core/handle.h"

namespace engine {

struct Appearance {
  std::string sprite = "-";  // sprite name, "-" when the object shows none
  float alpha = 1;
};

using AppearanceQuery = std::function<bool(ObjectId, Appearance&)>;
// Installs (or, with an empty function, removes) the query. Main thread.
void setAppearanceQuery(AppearanceQuery query);
// The object's appearance; defaults when nothing is installed or the object shows nothing.
Appearance appearanceOf(ObjectId object);

}  // namespace engine
