#pragma once
// The promotion feeds' XML: every `game` element whose parent is a `data` element (XPath
// "//data/game"), in document order, its fields taken by position from its child elements (their
// names play no part). A field is the element's text with character references decoded
// ("&amp;" reads "&", so a store link opens the address it names) and surrounding white space
// trimmed (a feed written one field per line still gives clean addresses). Attributes, comments
// and stray text between the fields are not read.
//
// A document that is not XML gives no entries and one error. An entry with fewer children than
// the feed needs is skipped with a problem line naming it; the entries around it are kept, so one
// bad entry never empties the screen. A feed without entries is an error of its own.
// Depends on pugixml. Any thread (nothing shared).
#include <string>
#include <string_view>
#include <vector>

namespace game::promo {

// Fields each feed's entries need.
inline constexpr int kFirstFeedFields = 5;   // name, (not read), picture, store link, show flag
inline constexpr int kSecondFeedFields = 3;  // name, icon, store link

struct FeedEntries {
  std::vector<std::vector<std::string>> entries;  // the first `fields` fields of each good entry
  std::vector<std::string> problems;  // one line per skipped entry
  std::string error;                  // not XML, or no usable entry; empty when all is well
};

// `source` names the feed in the lines ("mobileGameAd.xml").
FeedEntries parseFeed(std::string_view xml, int fields, std::string_view source);

}  // namespace game::promo
