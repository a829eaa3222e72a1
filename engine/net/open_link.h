#pragma once
// Outward links: hands an address to the operating system's opener (the browser, the store app).
// Only https links are opened; anything else (http, file:, intent:, a bare word, an empty text)
// is refused with one log line, "error: link refused (not https): <address>". The text is
// passed on exactly as given (an escaped "&amp;" stays escaped). Main thread.
#include <functional>
#include <string>
#include <string_view>

namespace engine::net {

// True when the link was handed to the opener (which may still fail: then one more log line).
bool openLink(std::string_view url);
// Whether openLink would take this address (an https link without spaces or control characters).
bool isOpenableLink(std::string_view url);

// Tests and headless runs: the opener is replaced by `opener` (empty: the system's again).
// Headless programs should set one, so a test never starts a browser.
void setLinkOpener(std::function<bool(const std::string& url)> opener);

}  // namespace engine::net
