/*
 * Builds the text of a complete test room as JSON and loads it into a harness under the name of
 * the scene wanted. Small helpers each return a fragment, and roomText joins them while collecting
 * the names of the spots, items and shadows; the controller's entry at the end lists those names,
 * so an object and its reference must be spelled alike. The scene name changes just one thing in
 * the text, whether the scattered items carry a Drage2. The helpers after enter read and set the
 * state of the loaded objects for the tests.
 */
#include "second_stage_room.h"

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"

namespace second_stage_test {

using engine::SceneObject;

namespace {

std::string num(float v) {
  std::string s = std::to_string(v);
  return s.substr(0, s.find('.') + 3);
}

// Returns a bare property without a comma on either side; the caller supplies the separators.
std::string at(float x, float y) { return R"("position": [)" + num(x) + ", " + num(y) + "]"; }

std::string sprite(const char* name, int order = 5) {
  return R"({"type": "SpriteRenderer", "sprite": ")" + std::string(name) + R"(", "order": )" + std::to_string(order) + "}";
}

// A square trigger. Passing false writes the collider as present but off, for pieces that the
// controller switches on later.
std::string box(float size, bool enabled = true) {
  return R"({"type": "BoxCollider", "size": [)" + num(size) + ", " + num(size) + R"(], "isTrigger": true, "enabled": )" +
         (enabled ? "true" : "false") + "}";
}

// Kinematic and without gravity, so a piece stays where the text puts it until something moves it.
const char* const kBody = R"({"type": "Body2D", "kinematic": true, "gravityScale": 0})";

// A picture with `parts` children drawn like it.
std::string pictureWithParts(const std::string& name, float x, float y, int parts, const std::string& extra = "") {
  // The children are named Part0, Part1 and so on, and tests reach them by index. Text passed as
  // extra follows the sprite directly, so it must begin with its own comma.
  std::string children;
  for (int i = 0; i < parts; ++i)
    children += std::string(i ? ", " : "") + R"({"name": "Part)" + std::to_string(i) + R"(", "components": [)" +
                sprite("item_vase_3") + "]}";
  return R"({"name": ")" + name + R"(", )" + at(x, y) + R"(, "components": [)" + sprite("item_vase_3") + extra +
         R"(], "children": [)" + children + "]}";
}

// One scattered item: its object's name, its shadow's name, and the Level2Manager property that
// refers to the shadow. The property's spelling has to match the component's and may differ from
// the object's, as ShairShadow does.
struct Scattered {
  const char* item;
  const char* shadow;
  const char* field;
};
// The order here becomes the order of ScatteredItem, and tests depend on it: index 0 is the chair
// and index 1 the flower.
const Scattered kScattered[] = {{"chair", "chairShadow", "ShairShadow"},        {"flower", "flowerShadow", "flowerShadow"},
                                {"flower43", "flowerShadow43", "flowerShadow43"}, {"frames", "framesShadow", "frameShadow"},
                                {"stand", "standShadow", "standShadow"},          {"lamp", "lampShadow", "lampShadow"},
                                {"lamp2", "lampShadow2", "lampShadow2"}};

const char* const kChangeTags[] = {"FirstChange", "SecondChange", "ThirdChange", "FourthChange", "FiveChange", "SixChange"};

}  // namespace

std::string roomText(const std::string& scene) {
  const bool terrace = scene == "Terrace";
  std::string o = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";
  // The override points the first controller at Pointer and RoomTable, the two objects added right
  // after it.
  o += R"(, {"prefab": "Room", "set": [{"path": "RoomController", "components": {"Level1Manager": {"Indication": "Pointer", "Table": "RoomTable"}}}]})";
  o += R"(, {"name": "Pointer", "active": false, )" + at(0, 0) + R"(, "components": [)" + sprite("room_mark") + "]}";
  o += R"(, {"name": "RoomTable", )" + at(6, 3.2f) + R"(, "components": [)" + sprite("item_vase_3") + "]}";

  // The wall: ten or more dust spots, the clean wall and its dull overlay, two parts each.
  std::string dusts;
  // Twelve spots, two more than the task needs, so that some remain when it ends. They run from x
  // = -5.5 in steps of 0.9 to x = 4.4.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "WallDust" + std::to_string(i);
    o += R"(, {"prefab": "DustSpot", "name": ")" + name + R"(", )" + at(-5.5f + 0.9f * i, 3.0f) + "}";
    dusts += (i ? ", \"" : "\"") + name + "\"";
  }
  // The clean wall's collider starts off, and the dull overlay at the same position has none, so
  // the wall takes no brushing until the controller opens it.
  o += ", " + pictureWithParts("bg", -4.5f, 2.0f, 2, ", " + box(1.0f, false));
  o += ", " + pictureWithParts("DullWall", -4.5f, 2.0f, 2);
  // The faded flower and, as its child 0, the fresh one.
  o += R"(, {"name": "FaddedFlower", )" + at(4.5f, 2.0f) + R"(, "components": [)" + sprite("item_flower") + ", " + box(1.0f) +
       R"(], "children": [{"name": "Fresh", "components": [)" + sprite("item_flower") + "]}]}";
  // Decoration targets named as the options expect them.
  for (auto [name, x] : {std::pair{"FirstChange", -1.5f}, std::pair{"roundTable", 0.0f}, std::pair{"clock", 1.5f}})
    o += R"(, {"name": ")" + std::string(name) + R"(", )" + at(x, 2.0f) + R"(, "components": [)" + sprite("room_mark") + ", " +
         box(0.8f) + "]}";

  // The second-stage tools.
  o += R"(, {"name": "Brush", )" + at(-5.5f, -1.5f) + R"(, "scale": [0.32, 0.32, 0.32], "components": [)" +
       sprite("tool_brush", 30) + ", " + box(1.0f) + ", " + kBody +
       R"(, {"type": "Animation", "clip": "ToolWiggle", "enabled": false}, {"type": "Drage2"}]})";
  // The Water child starts inactive; the shower carries its Drage2 from the start, unlike the
  // items on the terrace.
  o += R"(, {"name": "PlantShower", )" + at(4.0f, -1.5f) + R"(, "scale": [0.3, 0.3, 0.3], "components": [)" +
       sprite("tool_brush", 30) + ", " + box(2.0f) + ", " + kBody +
       R"(, {"type": "Drage2"}], "children": [{"name": "Water", "active": false, "components": [)" + sprite("room_mark") +
       "]}]}";

  // The scattered items above their shadows.
  std::string items, shadows;
  for (int i = 0; i < 7; ++i) {
    const Scattered& s = kScattered[i];
    // Seven items 1.6 apart, from -4.8 to 4.8, centred on the room.
    const float x = -4.8f + 1.6f * i;
    // Collider and mover start disabled, so an item can neither be picked up nor drift before the
    // controller starts it. The target lies 0.2 to the right with a time of 60, which keeps the
    // drift small during a test.
    o += R"(, {"name": ")" + std::string(s.item) + R"(", )" + at(x, 0.8f) + R"(, "components": [)" + sprite("item_box", 5) +
         ", " + box(0.6f, false) + ", " + kBody +
         R"(, {"type": "MoveHelperGen", "enabled": false, "FinalScale": [)" + num(x + 0.2f) + R"(, 0.8, 0], "time": 60})" +
         (terrace ? "" : R"(, {"type": "Drage2"})") + "]}";
    // Drawn at order 2, beneath the items' 5, and not rendered at first, though its collider is
    // already on as a drop target.
    o += R"(, {"name": ")" + std::string(s.shadow) + R"(", )" + at(x, -0.4f) +
         R"(, "components": [{"type": "SpriteRenderer", "sprite": "item_box", "order": 2, "enabled": false}, )" + box(0.6f) +
         "]}";
    items += (i ? ", \"" : "\"") + std::string(s.item) + "\"";
    // Each entry begins with a comma, because the whole string is appended after the last fixed
    // property of the controller.
    shadows += R"(, ")" + std::string(s.field) + R"(": ")" + s.shadow + "\"";
  }

  // The furniture the decorations change; the floor and the vase are drop targets too.
  o += ", " + pictureWithParts("Table", -3.5f, -1.5f, 1);
  o += ", " + pictureWithParts("fountain", -2.1f, -1.5f, 1);
  o += ", " + pictureWithParts("floor", -0.7f, -1.5f, 2, ", " + box(0.8f));
  o += R"(, {"name": "Vase", "tag": "vase", )" + at(0.7f, -1.5f) + R"(, "components": [)" + sprite("item_vase_3") + ", " +
       box(0.8f) + "]}";
  o += ", " + pictureWithParts("Bench1", 2.1f, -1.5f, 4);
  o += ", " + pictureWithParts("chair1", 3.5f, -1.5f, 2);

  // Six options in a bar, each a picture with an inner picture as its child 0, and a seventh
  // vase option named "0", one that is only pressed.
  std::string frames;
  for (int i = 0; i < 7; ++i) {
    const std::string n = std::to_string(i + 1);
    // The seventh option has the name "0" but shares the tag SixChange with the sixth, so these
    // two can be told apart by name and not by tag.
    const std::string option = i < 6 ? "Option" + n : "0";
    // The frames sit 100 apart from -300 to 300 and are 90 wide, so neighbours leave a gap of 10.
    frames += std::string(i ? ", " : "") + R"({"name": "Frame)" + n +
              R"(", "components": [{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [)" +
              std::to_string(-300 + 100 * i) +
              R"(, 0], "sizeBeyondAnchors": [90, 90]}, {"type": "Image", "sprite": "room_slot", "takesPointer": false}], "children": [{"name": ")" + option +
              R"(", "tag": ")" + (i < 6 ? kChangeTags[i] : "SixChange") +
              R"(", "components": [{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeBeyondAnchors": [80, 80]}, {"type": "Image", "sprite": "item_vase_1", "takesPointer": false}, {"type": "BoxCollider", "size": [80, 80], "isTrigger": true}, )" +
              kBody +
              R"(, {"type": "Drage2"}], "children": [{"name": "Inner", "components": [{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeBeyondAnchors": [60, 60]}, {"type": "Image", "sprite": "item_vase_2", "takesPointer": false}]}]}]})";
  }
  o += R"(, {"name": "OptionCanvas", "components": [{"type": "Canvas", "sortOrder": 22}], "children": [{"name": "OptionBar", "components": [{"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -300], "sizeBeyondAnchors": [760, 120]}], "children": [)" +
       frames + "]}]}";

  // Ties the room together by name: paths beginning with Room/ lead into the prefab, the others to
  // objects written above.
  o += R"(, {"name": "SecondStage", "components": [{"type": "Level2Manager", "StarEffect": "Room/StarEffect", "statusSlider": "Room/ToolCanvas/StatusBar", "OrginalWall": "bg", "DullWall": "DullWall", "Dusts": [)" +
       dusts + R"(], "ScatteredItem": [)" + items +
       R"(], "Table": "Table", "fountain": "fountain", "floor": "floor", "Vase": "Vase", "Bench1": "Bench1", "chair1": "chair1", "Glow": "room_slot_glow", "simple": "room_slot")" +
       shadows + "}]}";
  return R"({"objects": [)" + o + "]}";
}

// Uses EXPECT and not ASSERT for the load, since a gtest ASSERT needs a function returning void.
// The returned references belong to the loaded scene and must not be used after another load.
Room enter(engine::testing::Harness& h, const std::string& scene) {
  EXPECT_TRUE(h.loadSceneText(roomText(scene), scene)) << scene;
  h.advance(1.2);
  game::Level1Manager& first = *game::Level1Manager::Instance;
  first.Magnifierbg.setActive(false);
  h.frames(1);
  return Room{first, *game::Level2Manager::Instance};
}

// Covers both world sprites and canvas images. The object must have one of the two, as the image
// is read without a check.
float alphaOf(SceneObject object) {
  if (auto sprite = object.get<engine::SpriteRenderer>()) return sprite->color.a;
  return object.get<engine::Image>()->color.a;
}

// Works on world sprites alone, unlike alphaOf, so it must not be given a canvas picture.
void setAlpha(SceneObject object, float alpha) { object.get<engine::SpriteRenderer>()->color.a = alpha; }

bool colliderOn(SceneObject object) { return object.get<engine::BoxCollider>()->enabled(); }

// Tries the sprite first and then the image, with the same precondition as alphaOf.
std::string pictureName(SceneObject object) {
  if (auto sprite = object.get<engine::SpriteRenderer>()) return sprite->spriteName();
  return object.get<engine::Image>()->spriteName();
}

}  // namespace second_stage_test
