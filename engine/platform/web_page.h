#pragma once
// The browser build's hooks into its page (web/pre.js, web/shell.html). Only built there.
//
// Saved progress lives in kSaveFolder, a folder the page keeps in the browser's persistent
// storage: the page reads it in before the game starts, and persistSaves() writes it back (the
// store asks after each commit; a write asked for while one runs follows it, so they never
// overlap). When the page is hidden or left, the page calls the leaving handler (the game flushes
// its store there) and then writes the folder back.
#include <functional>
#include <string>

namespace engine::web {

inline constexpr const char* kSaveFolder = "/save";

// Asks the page to write the save folder to the browser's storage (asynchronous).
void persistSaves();
// What runs when the page is hidden or left, before the save folder is written back.
void setLeavingHandler(std::function<void()> handler);
// Tells the page which scene is on screen (its console, its title and window.cbScenes, where
// the browser test reads it), with the page's clock at that frame.
void showScene(const std::string& name);

}  // namespace engine::web
