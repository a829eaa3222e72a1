/*
 * Funnels error and info through write, which folds the text, echoes it and stores it in the
 * buffer that the query functions read. The buffer sits in a function-local static, so it exists
 * from the first call, even one made during static initialisation.
 */
#include "engine/platform/log.h"

#include <cstdio>

namespace engine::log {
namespace {
struct State {
  std::vector<std::string> lines;
  bool echo = true;
};
State& state() {
  static State s;
  return s;
}
void write(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  line.reserve(prefix.size() + text.size());
  // Each break becomes one space, so a "\r\n" pair leaves two.
  for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
  if (state().echo) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  state().lines.push_back(std::move(line));
}
}  // namespace

void error(std::string_view text) { write("error: ", text); }
void info(std::string_view text) { write("info: ", text); }
const std::vector<std::string>& lines() { return state().lines; }
std::size_t count() { return state().lines.size(); }
std::vector<std::string> since(std::size_t index) {
  const auto& all = state().lines;
  // An index taken before clear() can lie past the end; it yields nothing.
  if (index >= all.size()) return {};
  return {all.begin() + static_cast<std::ptrdiff_t>(index), all.end()};
}
bool contains(std::string_view text) {
  for (const auto& l : state().lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}
void setEcho(bool on) { state().echo = on; }
void clear() { state().lines.clear(); }

}  // namespace engine::log
