#pragma once
// What the two feed loaders share: the download options of their feeds and pictures, and the
// reading of a finished feed download into entries, with every problem logged as one line.
#include <optional>
#include <string_view>

#include "engine/net/http.h"
#include "game/ads/promo_feed.h"

namespace game::promo {

engine::net::RequestOptions downloadOptions(float timeoutSeconds);

// A failed download logs "Error" and gives nothing. Otherwise the feed is parsed: each skipped
// entry is logged, and a feed that is not XML or holds no usable entry is logged and gives
// nothing.
std::optional<FeedEntries> readFeed(const engine::net::Download& feed, int fields, std::string_view source);

// A finished picture download: its sprite, or "Error" logged and null.
engine::SpriteRef readPicture(const engine::net::Download& picture);

}  // namespace game::promo
