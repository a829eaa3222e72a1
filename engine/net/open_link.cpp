/*
 * Sends an address outward in stages: the https check, then the gate if one is set, then the
 * opener. Gate and opener are function-local statics shared by all callers; both start empty,
 * which means no gate and the system's own opener.
 */
#include "engine/net/open_link.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/log.h"

namespace engine::net {

namespace {

std::function<bool(const std::string&)>& opener() {
  static std::function<bool(const std::string&)> f;
  return f;
}

LinkGate& gate() {
  static LinkGate g;
  return g;
}

bool openNow(const std::string& link) {
  if (opener()) return opener()(link);
  if (SDL_OpenURL(link.c_str()) != 0) {
    log::error("link: the system could not open " + link + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace

bool isOpenableLink(std::string_view url) {
  constexpr std::string_view kPrefix = "https://";
  // The bare prefix, 8 characters, is refused too: something must follow it.
  if (url.size() <= kPrefix.size() || url.substr(0, kPrefix.size()) != kPrefix) return false;
  // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool openLink(std::string_view url) {
  const std::string link(url);
  if (!isOpenableLink(url)) {
    log::error("link refused (not https): " + link);
    return false;
  }
  if (gate()) {
    // A copy: the gate may replace itself while it runs.
    const LinkGate g = gate();
    g(link, [link] { openNow(link); });
    return true;
  }
  return openNow(link);
}

void setLinkGate(LinkGate g) { gate() = std::move(g); }

void setLinkOpener(std::function<bool(const std::string& url)> f) { opener() = std::move(f); }

}  // namespace engine::net
