/*
 * Turns finished downloads into usable results, or into log lines and an empty result.
 */
#include "game/ads/feed_download.h"

#include "engine/platform/log.h"

namespace game::promo {

using namespace engine;

net::RequestOptions downloadOptions(float timeoutSeconds) {
  net::RequestOptions options;
  options.totalTimeoutMs = static_cast<long>(timeoutSeconds * 1000.0f);
  // Connecting is part of the whole transfer, so its limit is capped: 8 s gives 8000 ms, and a
  // longer connect limit drops to that.
  options.connectTimeoutMs = std::min(options.connectTimeoutMs, options.totalTimeoutMs);
  return options;
}

std::optional<FeedEntries> readFeed(const net::Download& feed, int fields, std::string_view source) {
  if (!feed.ok()) {
    log::error("Error");
    return std::nullopt;
  }
  FeedEntries parsed = parseFeed(feed.text(), fields, source);
  // Skipped entries are logged even when the remaining ones are returned.
  for (const std::string& problem : parsed.problems) log::error(problem);
  if (!parsed.error.empty()) {
    log::error(parsed.error);
    return std::nullopt;
  }
  return parsed;
}

SpriteRef readPicture(const net::Download& picture) {
  if (!picture.ok() || !picture.sprite()) {
    log::error("Error");
    return nullptr;
  }
  return picture.sprite();
}

}  // namespace game::promo
