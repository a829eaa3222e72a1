#pragma once
// Outward links: hands an address to the operating system's opener (the browser, the store app).
// Only https links are opened; anything else (http, file:, intent:, a bare word, an empty text)
// is refused with one log line, "error: link refused (not https): <address>". The text is
// passed on exactly as given (an escaped "&amp;" stays escaped). Main thread.
//
// A link gate may stand between the check and the opener: every link that passes the https check
// goes to the gate, which opens it only by calling the `open` it is given (at once, later, or
// never). The game sets one so that no link leaves the game without a grown-up.
#include <functional>
#include <string>
#include <string_view>

namespace engine::net {

// True when the link was handed on: to the gate (which may still keep it closed), or to the opener
// (which may still fail: then one more log line).
bool openLink(std::string_view url);
// Whether openLink would take this address (an https link without spaces or control characters).
bool isOpenableLink(std::string_view url);

// Tests and headless runs: the opener is replaced by `opener` (empty: the system's again).
// Headless programs should set one, so a test never starts a browser.
void setLinkOpener(std::function<bool(const std::string& url)> opener);

// The gate in front of the opener (empty: links open straight away). `open` hands `url` to the
// opener; it may be kept and called once, later, from the main thread.
using LinkGate = std::function<void(const std::string& url, std::function<void()> open)>;
void setLinkGate(LinkGate gate);

}  // namespace engine::net
