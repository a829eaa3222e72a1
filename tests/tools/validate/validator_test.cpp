// The scene validator: the rules file is checked whole when read, each rule reports its breach
// with the scene file and the object, a scene that keeps its contract reports nothing, and load
// and wake errors are breaches. Scenes are small inline texts; prefabs and art come from the
// game's content folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "tools/validate/validator.h"

namespace {

using validate::Breach;
using validate::RuleBook;

// Wraps the checks, written as JSON objects with commas between them, in a single group for the
// scene "Fixture". An empty string gives a group with no checks.
RuleBook rulesFor(const std::string& checks) {
  std::string error;
  auto book = RuleBook::fromText(R"({"groups": [{"scenes": ["Fixture"], "checks": [)" + checks + "]}]}", "rules.json", error);
  // ASSERT cannot be used in a function that returns a value, so bad rules are recorded as a
  // failure and an empty book is returned. The calling test then goes on without dereferencing
  // nothing.
  if (!book) ADD_FAILURE() << error;
  return book ? *book : *RuleBook::fromText(R"({"groups": []})", "rules.json", error);
}

// Runs the checks over a scene made of the given top-level objects and returns the breaches as
// printed lines, in the order reported. The scene name has to match the group in rulesFor, or no
// check would apply; the path given last is what the lines start with.
std::vector<std::string> validateText(const std::string& checks, const std::string& objects) {
  // Nothing here turns the echo on again, so it stays off for later tests in the same process.
  engine::log::setEcho(false);
  std::vector<std::string> lines;
  for (const Breach& b : validate::validateSceneText(rulesFor(checks), R"({"objects": [)" + objects + "]}",
                                                     CB_CONTENT_DIR, "Fixture", "content/scenes/Fixture.json"))
    lines.push_back(b.line());
  return lines;
}

// A panel like the rooms' dialogue canvas, one child short, two spots of which one lacks its
// collider, and a bar with one of its two frames hidden.
const char* const kScene = R"(
  {"name": "Panel", "children": [{"name": "A"}, {"name": "B"},
     {"name": "Box", "children": [{"name": "L0"}, {"name": "L1"}, {"name": "L2"}]}]},
  {"name": "Hidden", "active": false},
  {"name": "Bar", "children": [{"name": "Shown"}, {"name": "Gone", "active": false}]},
  {"name": "Spot1", "tag": "Dust", "components": [{"type": "BoxCollider"}]},
  {"name": "Spot2", "tag": "Dust"},
  {"name": "Loader", "components": [{"type": "LoadSceneControl"}]})";

// One rule broken once against kScene. The rule's text also becomes the test's name, so two cases
// must still differ after their punctuation and spaces are replaced.
struct RuleCase {
  const char* rule;
  const char* check;
  const char* breach;  // the whole line expected among the breaches
};

class EachRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EachRule, ReportsItsBreachWithFileAndObject) {
  const std::vector<std::string> lines = validateText(GetParam().check, kScene);
  // Looks for the line among the others because one check can breach more than once: the "nameIn"
  // case reports Spot1, as expected, and Spot2 as well, since neither is called Terrace.
  EXPECT_NE(std::find(lines.begin(), lines.end(), GetParam().breach), lines.end())
      << "got:\n" << ::testing::PrintToString(lines);
}

// The expected lines follow from kScene. Child keys are indices from 0, so "2" under Panel is Box,
// which has L0 to L2 and therefore no child 4. Breaches on nested objects give the path, as in
// Panel/Box, and a "parent" rule reports against the parent, not the object it started from.
// "with" narrows a tag before counting: of the two Dust spots only Spot1 has a collider, which
// makes 1. That collider sets no isTrigger yet is reported as a trigger, so trigger is the
// default.
INSTANTIATE_TEST_SUITE_P(
    Rules, EachRule,
    ::testing::Values(
        RuleCase{"missing by name", R"({"find": "DialogueCanvas"})",
                 "content/scenes/Fixture.json: DialogueCanvas: missing: no object has this name"},
        RuleCase{"missing by path", R"({"path": "Panel/Box/L9"})",
                 "content/scenes/Fixture.json: Panel/Box/L9: missing: no object at this path"},
        RuleCase{"found by name must be active", R"({"find": "Hidden", "active": true})",
                 "content/scenes/Fixture.json: Hidden: is inactive, but the game finds it by name among active objects"},
        RuleCase{"too few children", R"({"find": "Panel", "minChildren": 4})",
                 "content/scenes/Fixture.json: Panel: has 3 children, needs at least 4"},
        RuleCase{"child index past the end, nested", R"({"find": "Panel", "child": {"2": {"child": {"4": {}}}}})",
                 "content/scenes/Fixture.json: Panel/Box: child 4 is missing (3 children)"},
        RuleCase{"exact child count", R"({"path": "Panel/Box", "childCount": 32})",
                 "content/scenes/Fixture.json: Panel/Box: has 3 children, needs exactly 32"},
        RuleCase{"child by name", R"({"find": "Panel", "childNamed": {"Tip": {}}})",
                 "content/scenes/Fixture.json: Panel: has no child named \"Tip\""},
        RuleCase{"tag count", R"({"tag": "Dust", "count": {"min": 21}})",
                 "content/scenes/Fixture.json: tag \"Dust\": 2 objects tagged, needs at least 21"},
        RuleCase{"every tagged object", R"({"tag": "Dust", "each": {"components": ["BoxCollider"]}})",
                 "content/scenes/Fixture.json: Spot2: has no BoxCollider"},
        RuleCase{"a tag on a child", R"({"path": "Panel", "child": {"0": {"tagged": "foundPiece"}}})",
                 "content/scenes/Fixture.json: Panel/A: is tagged \"Untagged\", needs \"foundPiece\""},
        RuleCase{"one component per scene", R"({"withComponent": "Level1Manager", "count": 1})",
                 "content/scenes/Fixture.json: component Level1Manager: 0 objects with it, needs exactly 1"},
        RuleCase{"names the game knows", R"({"tag": "Dust", "each": {"nameIn": ["Terrace"]}})",
                 "content/scenes/Fixture.json: Spot1: its name is not one the game knows here"},
        RuleCase{"reference field left unset", R"({"find": "Loader", "fields": {"LoadSceneControl": {"loadPanel": true}}})",
                 "content/scenes/Fixture.json: Loader: LoadSceneControl.loadPanel is not set"},
        RuleCase{"fields of a component the object lacks", R"({"find": "Panel", "fields": {"LoadSceneControl": {"loadPanel": true}}})",
                 "content/scenes/Fixture.json: Panel: has no LoadSceneControl (its fields are checked)"},
        RuleCase{"a count of those carrying a component", R"({"tag": "Dust", "with": ["BoxCollider"], "count": 2})",
                 "content/scenes/Fixture.json: tag \"Dust\" with BoxCollider: 1 object tagged, needs exactly 2"},
        RuleCase{"a component that must start off", R"({"find": "Spot1", "componentsOff": ["BoxCollider"]})",
                 "content/scenes/Fixture.json: Spot1: its BoxCollider starts on, but must start off"},
        RuleCase{"a component that must start on is missing", R"({"find": "Spot2", "componentsOn": ["BoxCollider"]})",
                 "content/scenes/Fixture.json: Spot2: has no BoxCollider"},
        RuleCase{"a collider that must not be a trigger", R"({"find": "Spot1", "trigger": false})",
                 "content/scenes/Fixture.json: Spot1: its BoxCollider is a trigger, but must not be one"},
        RuleCase{"hidden children do not count as active", R"({"find": "Bar", "minActiveChildren": 2})",
                 "content/scenes/Fixture.json: Bar: has 1 active child, needs at least 2"},
        RuleCase{"the parent's rules", R"({"path": "Panel/Box", "parent": {"components": ["Image"]}})",
                 "content/scenes/Fixture.json: Panel: has no Image"},
        RuleCase{"a root has no parent", R"({"find": "Bar", "parent": {}})",
                 "content/scenes/Fixture.json: Bar: has no parent, but must sit in one"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
      // gtest accepts only letters, digits and underscores here. "child index past the end,
      // nested" becomes "child_index_past_the_end__nested", the comma and the space giving one
      // underscore each.
      std::string name = info.param.rule;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(Validator, ASceneThatKeepsItsContractReportsNothing) {
  // Besides plain counts this covers three allowances: an inactive object satisfies "find" when
  // "active" is not asked for, a missing object marked optional skips its other rules too, and a
  // count range includes its ends, so one loader fits a min and max of 1.
  EXPECT_TRUE(validateText(R"({"find": "Panel", "minChildren": 3, "child": {"2": {"childCount": 3}}},
                              {"tag": "Dust", "count": 2}, {"find": "Hidden"},
                              {"find": "CanvasAdds", "optional": true, "minChildren": 2},
                              {"withComponent": "LoadSceneControl", "count": {"min": 1, "max": 1}})",
                           kScene)
                  .empty());
}

// Slots are named after the pieces' pictures, so a placed piece's store key finds its slot.
TEST(Validator, SlotsNamedUnlikeTheirPiecesPicturesAreEachReported) {
  // Children and list entries are compared index by index. Child 0 matches "room_flow", child 1 is
  // "Piece02" where entry 1 says "room_slot", and entry 2 has no child at all, so it shows up only
  // in the count. The object holding the list is found although it is inactive.
  const std::vector<std::string> lines = validateText(
      R"({"find": "Slots", "childNamesFrom": {"find": "Ctl", "type": "Level1Manager", "field": "ActualSprites"}})",
      R"({"name": "Slots", "children": [{"name": "room_flow"}, {"name": "Piece02"}]},
         {"name": "Ctl", "active": false,
          "components": [{"type": "Level1Manager", "ActualSprites": ["room_flow", "room_slot", "room_mark"]}]})");
  // Compares the whole list, so an extra line or another order fails too. The tests of list fields
  // below do the same.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "content/scenes/Fixture.json: Slots: has 2 children but Level1Manager.ActualSprites on \"Ctl\" has 3 entries",
                       "content/scenes/Fixture.json: Slots/Piece02: is named \"Piece02\" but entry 1 of "
                       "Level1Manager.ActualSprites on \"Ctl\" is \"room_slot\""}));
}

TEST(Validator, ListFieldsReportUnsetEntriesAndTheirObjects) {
  // The list holds Label and a null. It is one short of three entries, entry 1 is unset, and the
  // "each" rules run on the entry that is set. That last breach names Label itself, not the object
  // with the list, and the null entry gets no child-count line of its own.
  const std::vector<std::string> lines = validateText(
      R"({"find": "Selection", "fields": {"selection2": {
            "Texts": {"set": true, "minEntries": 3, "each": {"minChildren": 1}}}}})",
      R"({"name": "Label"},
         {"name": "Selection", "active": false, "components": [{"type": "selection2", "Texts": ["Label", null]}]})");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "content/scenes/Fixture.json: Selection: selection2.Texts has 2 entries, needs at least 3",
                       "content/scenes/Fixture.json: Selection: selection2.Texts entry 1 is not set",
                       "content/scenes/Fixture.json: Label: has 0 children, needs at least 1"}));
}

// Each category button opens the panel of its name: the two lists must name the same objects,
// and the buttons and their markers go by index.
TEST(Validator, PairedListsReportACountMismatchAndEveryNameWithoutAPartner) {
  // "sameNamesAs" works both ways: Sofas has no partner in SubGrids, and Lamps has none in
  // GridButtons1. Names are compared, not objects, so the button Cat/Rugs pairs with the separate
  // root object Rugs. "sameCountAs" looks only at lengths, here 2 against 1.
  const std::vector<std::string> lines = validateText(
      R"({"find": "Ctl", "fields": {"Level1Manager": {
            "GridButtons1": {"sameCountAs": "GridButtonsPos1", "sameNamesAs": "SubGrids"}}}})",
      R"({"name": "Cat", "children": [{"name": "Rugs"}, {"name": "Sofas"}]}, {"name": "Rugs"}, {"name": "Lamps"},
         {"name": "Ctl", "active": false, "components": [{"type": "Level1Manager",
          "GridButtons1": ["Cat/Rugs", "Cat/Sofas"], "GridButtonsPos1": ["Lamps"], "SubGrids": ["Rugs", "Lamps"]}]})");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "content/scenes/Fixture.json: Ctl: Level1Manager.GridButtons1 has 2 entries but "
                       "Level1Manager.GridButtonsPos1 has 1 entry",
                       "content/scenes/Fixture.json: Ctl: Level1Manager.GridButtons1 entry 1 is named \"Sofas\", like no "
                       "entry of Level1Manager.SubGrids",
                       "content/scenes/Fixture.json: Ctl: Level1Manager.SubGrids entry 1 is named \"Lamps\", like no "
                       "entry of Level1Manager.GridButtons1"}));
}

// A kind's target is needed only in a room that offers that kind.
TEST(Validator, ChecksForAKindApplyOnlyWhereAnActiveObjectCarriesItsTag) {
  // TAG is a placeholder that the lambda below swaps for a real tag. The search is case-sensitive,
  // so it passes over the "Tag" inside "whenTagged".
  const std::string check = R"({"whenTagged": "TAG", "find": "Target"})";
  auto with = [&](const char* tag) {
    std::string c = check;
    c.replace(c.find("TAG"), 3, tag);
    return validateText(c, kScene);
  };
  // Two active spots carry Dust, so the check runs and finds no Target. Nothing carries "vase", so
  // the same check is skipped and the missing Target goes unreported.
  EXPECT_EQ(with("Dust"), (std::vector<std::string>{"content/scenes/Fixture.json: Target: missing: no object has this name"}));
  EXPECT_TRUE(with("vase").empty());
  EXPECT_TRUE(validateText(R"({"whenTagged": "Dust", "find": "Target"})",
                           R"({"name": "Spot", "tag": "Dust", "active": false})")
                  .empty())
      << "an inactive object does not count";
}

TEST(Validator, ASceneThatDoesNotLoadIsOneBreachWithTheLoadersLine) {
  const std::vector<std::string> lines = validateText(R"({"find": "Panel"})", R"({"name": "Box", "components": [{"type": "NoSuchThing"}]})");
  // Exactly one line: the check for Panel must not run on a scene that failed to load, or it would
  // add a breach of its own. Stopping here also protects the indexing below.
  ASSERT_EQ(lines.size(), 1u);
  // Only the prefix and the component's name are pinned, which leaves the loader free to word the
  // rest.
  EXPECT_TRUE(lines[0].starts_with("content/scenes/Fixture.json: scene: does not load: ")) << lines[0];
  EXPECT_NE(lines[0].find("NoSuchThing"), std::string::npos) << lines[0];
}

TEST(Validator, AnErrorWhileTheObjectsWakeIsABreach) {
  // The HUD reaches its canvas as child 0 when it is created.
  const std::vector<std::string> lines = validateText("", R"({"name": "HUD", "components": [{"type": "SoundManager2"}]})");
  // More lines may follow; only the first is examined, and it must exist before it is indexed.
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with("content/scenes/Fixture.json: scene: error while its objects wake: ")) << lines[0];
}

// A rules text that must be refused, with the part of the message that matters. Places in the file
// are written as slash-separated paths with indices from 0, so /groups/0/checks/0 is the first
// check of the first group.
struct BadRules {
  const char* text;
  const char* error;  // expected within the one-line error
};

class RulesFile : public ::testing::TestWithParam<BadRules> {};

TEST_P(RulesFile, IsCheckedWholeWhenRead) {
  std::string error;
  // No scene is involved: reading the text alone must fail, and the error is filled in when it
  // does.
  EXPECT_FALSE(RuleBook::fromText(GetParam().text, "rules.json", error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The cases cover unknown keys at the top of a check and inside a nested "parent", component
// fields the validator cannot read, both as a field and as the partner in "sameNamesAs", a scene
// set never defined, two selectors in one check, and values of the wrong kind, such as a count of
// -1 or a bare string where an array is due. The last text is cut off in mid-JSON, and there only
// the file name in front is pinned, since the rest is the parser's wording.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, RulesFile,
    ::testing::Values(
        // A misspelt key in a rule for a scene that does not exist yet is still caught.
        BadRules{R"({"groups": [{"scenes": ["Later"], "checks": [{"find": "A", "minChilds": 2}]}]})",
                 "rules.json: /groups/0/checks/0/minChilds: unknown key"},
        BadRules{R"({"groups": [{"scenes": ["X"], "checks": [{"find": "A", "fields": {"Level1Manager": {"Nope": true}}}]}]})",
                 "/groups/0/checks/0/fields/Level1Manager/Nope: the validator cannot read Level1Manager.Nope"},
        BadRules{R"({"groups": [{"scenes": ["@rooms"], "checks": []}]})", "/groups/0/scenes/0: no scene set named rooms"},
        BadRules{R"({"groups": [{"scenes": ["X"], "checks": [{"find": "A", "tag": "B"}]}]})",
                 "/groups/0/checks/0: expected exactly one of"},
        BadRules{R"({"groups": [{"scenes": ["X"], "checks": [{"tag": "B", "count": -1}]}]})",
                 "/groups/0/checks/0/count: expected a whole number"},
        BadRules{R"({"groups": [{"scenes": ["X"], "checks": [{"find": "A", "fields": {"Level1Manager": {"SubGrids": {"sameNamesAs": "Nope"}}}}]}]})",
                 "/groups/0/checks/0/fields/Level1Manager/SubGrids/sameNamesAs: the validator cannot read Level1Manager.Nope"},
        BadRules{R"({"groups": [{"scenes": ["X"], "checks": [{"tag": "B", "with": "BoxCollider"}]}]})",
                 "/groups/0/checks/0/with: expected an array of strings"},
        BadRules{R"({"groups": [{"scenes": ["X"], "checks": [{"find": "A", "parent": {"minChilds": 1}}]}]})",
                 "/groups/0/checks/0/parent/minChilds: unknown key"},
        BadRules{R"({"groups": [)", "rules.json: "}));

TEST(RulesFile, GroupsApplyToTheScenesAndSetsTheyName) {
  std::string error;
  // "@rooms" stands for the scenes in that set, while a name without the @ is a scene itself.
  // Garden is reached both ways.
  auto book = RuleBook::fromText(R"({"sets": {"rooms": ["Terrace", "Garden"]},
                                     "groups": [{"scenes": ["@rooms"], "checks": [{"find": "A"}]},
                                                {"scenes": ["Garden"], "checks": [{"find": "B"}, {"find": "C"}]}]})",
                                 "rules.json", error);
  // Stops the test if the book was refused, since the lines below dereference it.
  ASSERT_TRUE(book) << error;
  EXPECT_EQ(book->checksFor("Terrace").size(), 1u);
  // Groups add up and do not replace each other: one check through the set and two from Garden's
  // own group make 3, while Terrace has just the one from the set.
  EXPECT_EQ(book->checksFor("Garden").size(), 3u);
  // No group names Home, directly or through a set, so the book does not cover it.
  EXPECT_FALSE(book->covers("Home"));
}

}  // namespace
