/*
 * Parses feed XML into rows of trimmed strings, noting a short entry as a problem and carrying on.
 * Errors travel back inside FeedEntries, and logging is left to the caller.
 */
#include "game/ads/promo_feed.h"

#include <pugixml.hpp>

namespace game::promo {

namespace {

std::string trimmed(const char* text) {
  std::string_view v(text);
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = v.find_first_not_of(kSpace);
  // Empty or all-blank text ends here; substr would throw if it started at npos.
  if (first == std::string_view::npos) return {};
  const auto last = v.find_last_not_of(kSpace);
  // Both positions are inclusive, hence the + 1: for " ab " they are 1 and 2, which keeps 2
  // characters.
  return std::string(v.substr(first, last - first + 1));
}

}  // namespace

FeedEntries parseFeed(std::string_view xml, int fields, std::string_view source) {
  FeedEntries out;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    out.error = std::string(source) + ": not a feed (" + parsed.description() + " at byte " +
                std::to_string(parsed.offset) + ")";
    return out;
  }
  int position = 0;
  for (const pugi::xpath_node& node : doc.select_nodes("//data/game")) {
    std::vector<std::string> values;
    for (pugi::xml_node child = node.node().first_child(); child && static_cast<int>(values.size()) < fields;
         child = child.next_sibling()) {
      // An element without text still counts, as an empty string, so the fields after it keep
      // their positions.
      if (child.type() == pugi::node_element) values.push_back(trimmed(child.text().get()));
    }
    if (static_cast<int>(values.size()) < fields) {
      out.problems.push_back(std::string(source) + ": entry " + std::to_string(position) + " has " +
                             std::to_string(values.size()) + " fields, needs " + std::to_string(fields) +
                             "; skipped");
    } else {
      out.entries.push_back(std::move(values));
    }
    // Skipped entries count too, so a problem line gives the entry's zero-based place in the
    // document, not its index in entries.
    ++position;
  }
  if (out.entries.empty()) out.error = std::string(source) + ": no game entries in the feed";
  return out;
}

}  // namespace game::promo
