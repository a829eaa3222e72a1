#pragma once
// Net settings: where the game's online content lives and how it is reached. One NetSettings per
// engine (Net::configure, http.h); the application builds it from the settings file in the data
// folder and then applies its command-line flags on top.
//
// The settings file (<data folder>/settings.json), every key optional:
//   {
//     "contentHost": "https://content.example/",   // feeds and house ads; https only
//     "caFile": "/path/to/ca.pem",                  // extra certificates to trust
//     "ads": "house",                               // ad network: "house" or "none"
//     "storePage": "https://store.example/app"      // the game's own store page
//   }
// A missing file is no error (everything keeps its default). A file that cannot be read or
// parsed, or a key of the wrong type or value, gives one line in `error`; the keys that were good
// are kept and the rest keep their defaults.
// Depends on the standard library and nlohmann-json (in the .cpp only).
#include <string>
#include <string_view>

namespace engine::net {

struct NetSettings {
  // Base address of the feeds and the house-ads list, ending in '/' (added when missing). Empty:
  // no content host, and every download of a relative address fails at once with one log line.
  std::string contentHost;
  // A PEM file of certificates to trust in addition to (in place of, on desktop Linux) the
  // system's. Empty: the system's store. Verification is always on.
  std::string caFile;
  // "house" (pictures and links from the content host) or "none" (no fill, fails softly).
  std::string adNetwork = "house";
  // The game's own store page (the rate button opens it). Empty: none.
  std::string storePage;
};

// Reads `path` into `settings` (see above). Returns false and sets `error` (one line) when the
// file exists but something in it was wrong; true when it was read or does not exist.
bool loadNetSettings(const std::string& path, NetSettings& settings, std::string& error);
// The settings file's name inside the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.json";

// Checks the values a command line or file gave: the host must be an https address, the ad
// network one of the known names. Returns the one-line complaint, or empty when all is well.
std::string validateNetSettings(const NetSettings& settings);

}  // namespace engine::net
