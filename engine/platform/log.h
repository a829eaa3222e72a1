#pragma once
// The engine's log: one line per event, to stderr and to an in-memory buffer that tests and
// scripted sessions read back. Lines never contain a newline; one that does is folded.
// Depends on nothing but the standard library. Called from the main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

// A failure: written as "error: TEXT".
void error(std::string_view text);
// A notice worth keeping (scene loaded, store moved aside): written as "info: TEXT".
void info(std::string_view text);

// Every line written so far, oldest first (prefix included).
const std::vector<std::string>& lines();
// Number of lines written so far; pass it to since() to read only what came after.
std::size_t count();
std::vector<std::string> since(std::size_t index);
// True if any line so far contains the text.
bool contains(std::string_view text);

// Whether lines are echoed to stderr (on by default; tests may turn it off).
void setEcho(bool on);
// Forget the buffer (tests).
void clear();

}  // namespace engine::log
