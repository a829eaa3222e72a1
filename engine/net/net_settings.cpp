/*
 * Turns a JSON settings file into a NetSettings and checks such values again on request. Loading
 * and validation share the same small checkers, which return an empty string for a good value and
 * otherwise the tail of a sentence; the caller puts the key or setting name in front. Both report
 * just the first complaint they meet.
 */
#include "engine/net/net_settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine::net {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string checkHttpsAddress(const std::string& address) {
  if (address.empty() || startsWith(address, "https://")) return {};
  return "must be an https address, not '" + address + "'";
}

std::string checkAdNetwork(const std::string& name) {
  if (name == "house" || name == "none") return {};
  return "must be house or none, not '" + name + "'";
}

}  // namespace

bool loadNetSettings(const std::string& path, NetSettings& settings, std::string& error) {
  std::error_code ec;
  // With `ec` a failed lookup gives false instead of throwing, so it counts as a missing file.
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "settings: " + path + " cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The `false` turns parse exceptions off; bad syntax comes back as a discarded value, tested
  // next.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false, /*ignore_comments=*/true);
  if (j.is_discarded() || !j.is_object()) {
    error = "settings: " + path + " is not a JSON object";
    return false;
  }
  // Each key is taken on its own: a wrong one keeps its default and the good ones stay.
  std::string bad;
  auto take = [&](const char* key, std::string& out, std::string (*check)(const std::string&)) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The type test comes first because get<std::string>() throws on a non-string: "ads": 5 yields
    // "ads" must be a text.
    std::string complaint = it->is_string() ? check(it->get<std::string>()) : std::string("must be a text");
    if (complaint.empty()) out = it->get<std::string>();
    else if (bad.empty()) bad = std::string("\"") + key + "\" " + complaint;
  };
  NetSettings checked = settings;
  take("contentHost", checked.contentHost, checkHttpsAddress);
  take("caFile", checked.caFile, [](const std::string&) { return std::string(); });
  take("ads", checked.adNetwork, checkAdNetwork);
  take("storePage", checked.storePage, checkHttpsAddress);
  // Assigned even when a key was bad, so a false return can still have changed `settings`.
  settings = checked;
  if (!bad.empty()) {
    error = "settings: " + path + ": " + bad;
    return false;
  }
  return true;
}

std::string validateNetSettings(const NetSettings& s) {
  if (auto c = checkHttpsAddress(s.contentHost); !c.empty()) return "the content host " + c;
  if (auto c = checkAdNetwork(s.adNetwork); !c.empty()) return "the ad network " + c;
  if (auto c = checkHttpsAddress(s.storePage); !c.empty()) return "the store page " + c;
  return {};
}

}  // namespace engine::net
