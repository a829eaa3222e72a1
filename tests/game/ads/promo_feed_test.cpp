// The promotion feeds' XML: entries by "//data/game", fields by position, the decoded and
// trimmed field texts, and what a broken feed gives.
#include <gtest/gtest.h>

#include "game/ads/promo_feed.h"

namespace {

using game::promo::parseFeed;

// The second argument is both the number of fields an entry must have and the number kept; the
// third is the name put in front of messages. Both feeds ask for 5, so different element names and
// a sixth child must lead to the same five strings.
TEST(PromoFeed, FieldsAreTakenByPositionWhateverTheElementsAreCalled) {
  const auto named = parseFeed(R"(<data><game><name>N</name><x>X</x><pic>P</pic><link>L</link><show>1</show></game></data>)",
                               5, "feed");
  const auto odd = parseFeed(R"(<data><game><a>N</a><b>X</b><c>P</c><d>L</d><e>1</e><f>extra</f></game></data>)",
                             5, "feed");
  const std::vector<std::string> expected{"N", "X", "P", "L", "1"};
  ASSERT_EQ(named.entries.size(), 1u);
  EXPECT_EQ(named.entries[0], expected);
  ASSERT_EQ(odd.entries.size(), 1u);
  EXPECT_EQ(odd.entries[0], expected) << "a sixth child is not read";
  EXPECT_TRUE(named.error.empty());
}

// The data element may sit at any depth, but a game counts only as its direct child. "two" is kept
// although its data lies inside a list, while "stray" stands beside a data and "nested" has a wrap
// in between, so both drop out.
TEST(PromoFeed, OnlyGameElementsDirectlyInsideDataAreEntriesInDocumentOrder) {
  const auto feed = parseFeed(R"(<root>
      <data><game><n>one</n><i>i1</i><l>l1</l></game></data>
      <game><n>stray</n><i>i</i><l>l</l></game>
      <list><data><game><n>two</n><i>i2</i><l>l2</l></game><other/></data></list>
      <data><wrap><game><n>nested</n><i>i</i><l>l</l></game></wrap></data>
    </root>)", 3, "feed");
  ASSERT_EQ(feed.entries.size(), 2u);
  EXPECT_EQ(feed.entries[0][0], "one");
  EXPECT_EQ(feed.entries[1][0], "two");
}

TEST(PromoFeed, EscapesAreDecodedAndSurroundingSpaceTrimmedSoLinksOpenWhatTheyName) {
  const auto feed = parseFeed(
      "<data><game>\n  <n> Sky Farm </n>\n  <i>\n    https://h/icon.png\n  </i>\n"
      "  <l>https://store/app?id=a&amp;ref=b</l><!-- a comment is no field -->\n</game></data>",
      3, "feed");
  ASSERT_EQ(feed.entries.size(), 1u);
  EXPECT_EQ(feed.entries[0], (std::vector<std::string>{"Sky Farm", "https://h/icon.png", "https://store/app?id=a&ref=b"}));
}

TEST(PromoFeed, AShortEntryIsSkippedWithOneLineAndTheOthersAreKept) {
  const auto feed = parseFeed(R"(<data>
      <game><n>A</n><i>ia</i><l>la</l></game>
      <game><n>B</n><i>ib</i></game>
      <game><n>C</n><i>ic</i><l>lc</l></game></data>)", 3, "mobileGameAd2.xml");
  ASSERT_EQ(feed.entries.size(), 2u);
  EXPECT_EQ(feed.entries[0][0], "A");
  EXPECT_EQ(feed.entries[1][0], "C");
  // Entries are numbered from 0, so B, the second in the document, is entry 1. A skipped entry
  // goes into problems and leaves error empty, because the rest of the feed is still usable.
  EXPECT_EQ(feed.problems, std::vector<std::string>{"mobileGameAd2.xml: entry 1 has 2 fields, needs 3; skipped"});
  EXPECT_TRUE(feed.error.empty());
}

TEST(PromoFeed, BrokenOrEmptyFeedsGiveNoEntriesAndOneError) {
  struct Case {
    const char* what;
    const char* xml;
    const char* errorStart;
  };
  // Only the start of each message is compared, since the text after the bracket is the reason for
  // that particular input. The last case shows that skipping can use up a feed: its one entry is
  // too short, which ends in the same error as a feed with no entries.
  for (const Case& c : {Case{"not XML", "<data><game><n>A</n>", "feed: not a feed ("},
                        Case{"an HTML error page", "<html><body>404</body></html>", "feed: no game entries"},
                        Case{"empty data", "<data></data>", "feed: no game entries"},
                        Case{"nothing at all", "", "feed: not a feed ("},
                        Case{"only short entries", "<data><game><n>A</n></game></data>", "feed: no game entries"}}) {
    SCOPED_TRACE(c.what);
    const auto feed = parseFeed(c.xml, 3, "feed");
    EXPECT_TRUE(feed.entries.empty());
    EXPECT_TRUE(feed.error.starts_with(c.errorStart)) << feed.error;
  }
}

}  // namespace
