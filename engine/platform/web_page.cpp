/*
 * Carries calls between the engine and its page's JavaScript: persistSaves and showScene go out
 * through EM_JS functions, while cb_web_page_leaving comes in from the page and runs the one
 * stored handler.
 */
#include "engine/platform/web_page.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <utility>

namespace {

EM_JS(void, cbPagePersistSaves, (), {
  if (Module.cbPersistSaves) Module.cbPersistSaves();
});

EM_JS(void, cbPageShowScene, (const char* text), {
  var name = UTF8ToString(text);
  var at = performance.now();
  (window.cbScenes = window.cbScenes || []).push({name : name, at : at});
  document.title = 'Castlebright: ' + name;
  console.log('castlebright: scene ' + name + ' at ' + at.toFixed(0) + ' ms');
});

std::function<void()>& leavingHandler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

namespace engine::web {

void persistSaves() { cbPagePersistSaves(); }

// Replaces the former handler; an empty function leaves nothing to run.
void setLeavingHandler(std::function<void()> handler) { leavingHandler() = std::move(handler); }

void showScene(const std::string& name) { cbPageShowScene(name.c_str()); }

}  // namespace engine::web

// Called by the page (web/pre.js) when it is hidden or left.
extern "C" EMSCRIPTEN_KEEPALIVE void cb_web_page_leaving() {
  // The handler goes first, so that what it saves is in the folder before the write is requested.
  if (auto& handler = leavingHandler()) handler();
  engine::web::persistSaves();
}
