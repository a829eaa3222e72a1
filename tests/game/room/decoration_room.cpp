/*
 * Builds, as JSON text, a room scene in which the decoration tests can press, drag and measure
 * things, and loads it into a harness. Small helpers each return the text of one object or
 * component, and decorationRoomText joins them into canvases, world objects and finally the room
 * prefab, whose controller fields name those objects by path. enterDecorationRoom loads that text,
 * removes the prefab's own second-stage controller and lets time pass before handing the room
 * back. Since objects are linked only by name, a renamed object must also be renamed in every path
 * that mentions it.
 */
#include "tests/game/room/decoration_room.h"

#include <gtest/gtest.h>

#include "engine/core/registry_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/common/object_lookup.h"

namespace room_test {

using engine::SceneObject;

void StandInSecondStage::describe(engine::TypeBuilder<StandInSecondStage>& t) {
  t.field("shelf", &StandInSecondStage::shelf)
      .field("OrginalWall", &StandInSecondStage::OrginalWall)
      .field("DullWall", &StandInSecondStage::DullWall)
      .field("Table", &StandInSecondStage::Table)
      .field("fountain", &StandInSecondStage::fountain)
      .field("Bench1", &StandInSecondStage::Bench1)
      .field("ScatteredItem", &StandInSecondStage::ScatteredItem);
}
ENGINE_REGISTER(StandInSecondStage)

namespace {

// Cuts the number to two decimals without rounding: to_string gives six, so -3.3 becomes
// "-3.300000" and then "-3.30". Coordinates finer than a hundredth would be lost.
std::string num(float v) {
  std::string s = std::to_string(v);
  return s.substr(0, s.find('.') + 3);
}

std::string at(float x, float y) { return R"("position": [)" + num(x) + ", " + num(y) + "]"; }

// Adds the quotes but escapes nothing, so the text must hold no quote or backslash.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A world picture with a trigger collider that starts off.
std::string piece(const std::string& name, float x, float y, const std::string& extra = "",
                  const std::string& children = "") {
  // `extra` goes inside the components array straight after the collider, so when it isn't empty
  // it must begin with a comma. `children` is a bare list without brackets.
  return R"({"name": ")" + name + R"(", )" + at(x, y) +
         R"(, "components": [{"type": "SpriteRenderer", "sprite": "item_vase_3", "order": 5}, {"type": "BoxCollider", "size": [0.6, 0.6], "isTrigger": true, "enabled": false})" +
         extra + R"(], "children": [)" + children + "]}";
}

// A canvas rect at the centre anchor, `x`, `y` pixels from its parent's centre.
std::string rect(float x, float y, float w, float h) {
  return R"({"type": "UiRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [)" + num(x) + ", " +
         num(y) + R"(], "sizeBeyondAnchors": [)" + num(w) + ", " + num(h) + "]}";
}

// The click calls `method` by name on the Level1Manager of Room/RoomController, the object the
// Room prefab brings in. The button is 80 pixels square, centred on the given point of its parent.
std::string button(const std::string& name, float x, float y, const std::string& sprite, const std::string& method,
                   bool active = true) {
  return R"({"name": ")" + name + R"(", )" + (active ? "" : R"("active": false, )") + R"("components": [)" +
         rect(x, y, 80, 80) + R"(, {"type": "Image", "sprite": ")" + sprite +
         R"("}, {"type": "Button", "onClick": [{"object": "Room/RoomController", "behaviour": "Level1Manager", "method": ")" +
         method + R"("}]}]})";
}

// A slot frame of a bar at `x`, holding `content`.
std::string frame(const std::string& name, float x, const std::string& content) {
  return R"({"name": ")" + name + R"(", "components": [)" + rect(x, 0, 110, 110) +
         R"(, {"type": "Image", "sprite": "room_slot", "takesPointer": false}], "children": [)" + content + "]}";
}

// A bar 10 units below GridPos (0, -2.75): the away position.
std::string bar(const std::string& name, const std::string& children) {
  // A hundred pixels make one unit here: -1275 pixels is -12.75 units, which is 10 below the -2.75
  // of GridPos. awayFrom gives the same height in world units, so the two must change together.
  return R"({"name": ")" + name + R"(", "components": [)" + rect(0, -1275, 700, 120) + R"(], "children": [)" + children +
         "]}";
}

std::string label(const std::string& name, float y) {
  return R"({"name": ")" + name + R"(", "components": [)" + rect(0, y, 300, 40) + R"(, {"type": "Text", "text": ""}]})";
}

}  // namespace

std::string decorationRoomText(const std::string& scene) {
  const bool garden = scene == "Garden";
  std::string o = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";

  // The decoration bar: three category buttons that slide up from below their frames onto the
  // markers, and an option panel per category.
  const char* const categories[] = {"Tables", "Benches", "Floors"};
  std::string frames, markers, buttons, marks;
  for (int i = 0; i < 3; ++i) {
    // The three slots stand at -200, 0 and 200 pixels, and each marker below gets the same x as
    // its frame.
    const float x = -200.0f + 200.0f * i;
    const std::string n = std::to_string(i + 1);
    // The button starts 150 pixels, or 1.5 units, below its frame's centre, where its marker lies.
    // The grid tests measure that gap.
    frames += (i ? ", " : "") + frame("Slot" + n, x, button(categories[i], 0, -150, "deco_icon_floor", "showSubGrid"));
    // The std::string around the separator is needed because two plain literals can't be joined
    // with +.
    markers += std::string(i ? ", " : "") + R"({"name": "Pos)" + n + R"(", "components": [)" + rect(x, 0, 10, 10) + "]}";
    buttons += std::string(i ? ", " : "") + quoted("DecoCanvas/DecoGrid/Slot" + n + "/" + categories[i]);
    marks += std::string(i ? ", " : "") + quoted("DecoCanvas/DecoGrid/ButtonPos/Pos" + n);
  }
  // One text serves all three panels, so a tick has to be found through its panel's path. It
  // covers 240 to 320 pixels, just clear of an option button at 200, which ends at 240.
  const std::string tick = button("tickButton", 280, 0, "deco_tick_button", "TickClick");
  std::string panels = bar("Tables", frame("Frame1", -200, button("TableOption1", 0, 0, "deco_clock_1", "changetable")) +
                                         ", " + frame("Frame2", 0, button("TableOption2", 0, 0, "deco_clock_2", "changetable")) +
                                         ", " + frame("Frame3", 200, button("FountainOption", 0, 0, "deco_plant_1", "changeFountain")) +
                                         ", " + tick);
  panels += ", " + bar("Benches", frame("Frame1", -200, button("BenchOption", 0, 0, "deco_cushion_1", "changeBench")) + ", " +
                                      frame("Frame2", 0, button("ChairOption", 0, 0, "deco_lantern_1", "changeChair")) + ", " + tick);
  panels += ", " + bar("Floors", frame("Frame1", -200, button("FloorOption", 0, 0, "deco_floor_2", "changeFloor")) + ", " + tick);
  // The completion button starts inactive, level with the bar's resting height (-275 pixels) and
  // to the left of its 700 pixel width.
  o += R"(, {"name": "DecoCanvas", "components": [{"type": "Canvas", "sortOrder": 22}], "children": [)" +
       bar("DecoGrid", frames + R"(, {"name": "ButtonPos", "components": [)" + rect(0, 0, 700, 120) + R"(], "children": [)" +
                           markers + "]}") +
       ", " + panels + ", " + button("doneButton", -480, -275, "deco_done_button", "GameDone", false) + "]}";

  // The finished portrait and the reward card.
  o += R"(, {"name": "CardCanvas", "components": [{"type": "Canvas", "sortOrder": 40}], "children": [)"
       R"({"name": "Portrait", "active": false, "components": [)" +
       rect(0, 0, 600, 500) + R"(, {"type": "Image", "sprite": "done_portrait_frame"}]}, )"
       R"({"name": "GameDonePop", "active": false, "components": [)" +
       rect(0, 0, 600, 500) + R"(, {"type": "Image", "sprite": "reward_card"}], "children": [)" + label("Time1", 120) + ", " +
       label("Time2", 80) + ", " + label("Time3", 40) + ", " + label("Coin1", -40) + ", " + label("Coin2", -80) + ", " +
       label("Coin3", -120) + "]}]}";

  // The furniture the options change, and the second stage's decoration targets.
  const char* const furniture[] = {"Table", "fountain", "floor", "Bench1", "Bench2", "chair1", "chair2"};
  // Rows are kept apart by height: furniture at 1.5, second-stage targets at 3.0, props at -0.6
  // and outlines at 0.5. Within a row the step is 1.5 units, wider than the 0.6 colliders.
  for (int i = 0; i < 7; ++i) o += ", " + piece(furniture[i], -4.5f + 1.5f * i, 1.5f);
  const char* const targets[] = {"shelf", "OrginalWall", "DullWall", "SecondFountain", "SecondBench"};
  for (int i = 0; i < 5; ++i) o += ", " + piece(targets[i], -4.5f + 1.5f * i, 3.0f);
  // Top is the table's first child, which the Terrace case expects to be opened along with the
  // table.
  o += ", " + piece("SecondTable", 3.0f, 3.0f, "", piece("Top", 3.0f, 3.3f));

  // The garden props over their outlines: the outlines' pictures show only while a prop is held.
  const char* const props[] = {"chair", "Statue", "flower", "VaseFlower1", "VaseFlower2", "VaseFlower3", "VaseFlower4"};
  // Paired with props by index, so both lists must keep the same order and length.
  const char* const outlines[] = {"chairShadow", "StatueShadow", "flowerShadow", "flowerShadow1", "flowerShadow2",
                                  "flowerShadow3", "flowerShadow4"};
  std::string vases;
  for (int i = 0; i < 7; ++i) {
    const float x = -4.8f + 1.5f * i;
    // The body is kinematic and without gravity, so a prop stays where it is put. The mover starts
    // disabled, with a point 0.2 to the right of the prop: -4.60 for the first, which stands at
    // -4.80.
    o += ", " + piece(props[i], x, -0.6f,
                      R"(, {"type": "Body2D", "kinematic": true, "gravityScale": 0}, {"type": "MoveHelperGen", "enabled": false, "FinalScale": [)" +
                          num(x + 0.2f) + R"(, -0.6, 0], "time": 60}, {"type": "ItemsDrag"})");
    // The reverse of a piece: here the collider is on and the picture off.
    o += R"(, {"name": ")" + std::string(outlines[i]) + R"(", )" + at(x, 0.5f) +
         R"(, "components": [{"type": "SpriteRenderer", "sprite": "item_box", "order": 2, "enabled": false}, {"type": "BoxCollider", "size": [0.6, 0.6], "isTrigger": true}]})";
    // Entries 3 to 6 of props are the vase flowers. The list starts at 3, so the comma comes from
    // 4 on.
    if (i >= 3) vases += std::string(i > 3 ? ", " : "") + quoted(props[i]);
  }

  // The room's second-stage tool (Tools entry 4), its hint pointer and a last cloth spot.
  o += ", " + piece("SecondTool", 5.5f, -1.5f) + ", " + piece("Pointer", 5.5f, 3.0f) + ", " + piece("LastClothSpot", 4.5f, 3.0f);

  // `fields` is a bare run of JSON members, so each later addition begins with a comma.
  // GridButtons1 and GridButtonsPos1 match by index, and SubGrids follows the same category order.
  // SecondTool must stay fifth to be Tools entry 4.
  std::string fields = R"("Tools": ["Room/ToolCanvas/Grid/BinSlot/Bin", "Room/ToolCanvas/Grid/BrushSlot/CleanBrush", "Room/ToolCanvas/Grid/WiperSlot/wiper", "Room/ToolCanvas/Grid/ClothSlot/DustingCloth", "SecondTool"], "Indication": "Pointer", )"
                       R"("DecoGrid": "DecoCanvas/DecoGrid", "GridButtons1": [)" + buttons + R"(], "GridButtonsPos1": [)" +
                       marks + R"(], "SubGrids": ["DecoCanvas/Tables", "DecoCanvas/Benches", "DecoCanvas/Floors"])";
  for (const char* f : furniture) fields += ", " + quoted(f) + ": " + quoted(f);
  fields += R"(, "Portrait": "CardCanvas/Portrait", "GameDonePop": "CardCanvas/GameDonePop")";
  for (const char* l : {"Time1", "Time2", "Time3", "Coin1", "Coin2", "Coin3"})
    fields += ", " + quoted(l) + ": " + quoted(std::string("CardCanvas/GameDonePop/") + l);
  fields += R"(, "chair": "chair", "chairShadow": "chairShadow", "Statue": "Statue", "StatueShadow": "StatueShadow", "flower": "flower", "flowerShadow": "flowerShadow", "VaseFlowers": [)" +
            vases + "]";
  // These fields count from 1 while the VaseFlowers list counts from 0: VaseFlowers[0] belongs
  // with VaseFlowerShadow1.
  for (int i = 1; i <= 4; ++i) fields += ", \"VaseFlowerShadow" + std::to_string(i) + "\": \"flowerShadow" + std::to_string(i) + "\"";
  o += R"(, {"prefab": "Room", "set": [{"path": "RoomController", "components": {"Level1Manager": {)" + fields + "}}}]}";

  if (!garden)
    o += R"(, {"name": "SecondStage", "components": [{"type": "StandInSecondStage", "shelf": "shelf", "OrginalWall": "OrginalWall", "DullWall": "DullWall", "Table": "SecondTable", "fountain": "SecondFountain", "Bench1": "SecondBench", "ScatteredItem": ["chair", "Statue", "SecondTable"]}]})";
  return R"({"objects": [)" + o + "]}";
}

game::Level1Manager& enterDecorationRoom(engine::testing::Harness& h, const std::string& scene) {
  if (!h.loadSceneText(decorationRoomText(scene), scene)) {
    std::string lines;
    for (const std::string& line : h.errorLines()) lines += "\n  " + line;
    ADD_FAILURE() << scene << " did not load:" << lines;
  }
  // The skeleton's own second-stage controller gives way to the stand-in (and in the garden, as
  // the garden's scene has it, to none).
  while (engine::Ref<engine::Component> real = game::findFirstOfTypeName("Level2Manager"))
    h.engine().removeComponent(*real);
  h.advance(1.2);
  game::Level1Manager& room = *game::Level1Manager::Instance;
  room.Magnifierbg.setActive(false);
  h.frames(1);
  return room;
}

engine::Vec3 awayFrom(const game::Level1Manager& room) { return room.GridPos.position() + engine::Vec3{0, -10, 0}; }

// Tries the world sprite first and takes the canvas image otherwise, so the object must carry one
// of the two.
std::string pictureName(SceneObject object) {
  if (auto sprite = object.get<engine::SpriteRenderer>()) return sprite->spriteName();
  return object.get<engine::Image>()->spriteName();
}

// Also false for an object that has no box collider at all.
bool colliderOn(SceneObject object) {
  engine::Ref<engine::BoxCollider> box = object.get<engine::BoxCollider>();
  return box && box->enabled();
}

}  // namespace room_test
