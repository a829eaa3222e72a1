// The promotion feeds: the input is a feed as a content host might send it, read for both feeds'
// shapes (five fields and three). A document that is not XML or holds bad entries must give its
// lines and the good entries, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/ads/promo_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  for (int fields : {game::promo::kFirstFeedFields, game::promo::kSecondFeedFields}) {
    const game::promo::FeedEntries feed = game::promo::parseFeed(xml, fields, "fuzz.xml");
    for (const auto& entry : feed.entries)
      if (static_cast<int>(entry.size()) != fields) __builtin_trap();  // every kept entry is whole
  }
  return 0;
}
