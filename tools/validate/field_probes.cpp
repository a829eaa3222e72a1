/*
 * Turns the reference fields of a component into plain FieldValue records, found by type name and
 * field name. makeTable registers member pointers with Table::add, which wraps each one in a
 * closure. When a probe runs, the member's type picks a valueOf overload, for a single reference
 * or a list, and that calls the entryOf overload fitting each element. The table is built once, on
 * the first findFieldProbe call, and is only read after that.
 */
#include "tools/validate/field_probes.h"

#include <map>
#include <memory>
#include <utility>

#include "engine/render/sprite.h"
#include "game/room/level1_manager.h"
#include "game/second_stage/level2_manager.h"
#include "game/shell/home.h"
#include "game/shell/load_scene_control.h"
#include "game/shell/selection2.h"

namespace validate {

using engine::SceneObject;

namespace {

// A reference to nothing, or to an object no longer alive, becomes a default entry: not set, with
// an empty label and an empty object.
FieldEntry entryOf(const SceneObject& object) {
  if (!object.alive()) return {};
  return {true, object.path(), object};
}

// The entry points at the object that carries the component, not at the component, so component
// and object references give entries of the same form.
template <class T>
FieldEntry entryOf(const engine::Ref<T>& ref) {
  if (!ref.alive()) return {};
  SceneObject object = ref.object();
  return {true, object.path(), object};
}

// A sprite whose picture is missing loads as the placeholder: that counts as not set.
FieldEntry entryOf(const engine::SpriteRef& sprite) {
  if (!sprite) return {};
  // The object stays empty, as a sprite is no scene object. The label tells the two unset cases
  // apart: a null reference has none, while a placeholder called "star" gives "star (no such
  // picture)".
  return {!sprite->placeholder, sprite->placeholder ? sprite->name + " (no such picture)" : sprite->name, {}};
}

// A single reference yields exactly one entry even when it is empty. The entryOf overloads must
// stand above this template, since argument lookup would not search this namespace for them.
template <class V>
FieldValue valueOf(const V& value) {
  return {false, {entryOf(value)}};
}

// Chosen over the template above for vectors, being the more specialised. An empty vector still
// reports list = true, and unset elements keep their place: {a, null, b} gives three entries, the
// middle one not set.
template <class V>
FieldValue valueOf(const std::vector<V>& values) {
  FieldValue out{true, {}};
  for (const V& v : values) out.entries.push_back(entryOf(v));
  return out;
}

class Table {
 public:
  // T is deduced from the member pointer, so a field declared in a base class would be filed under
  // the base's type name, even if written as &Derived::field.
  template <class T, class M>
  Table& add(const char* field, M T::*member) {
    // Adding the same type and field again replaces the earlier probe.
    probes_[{T::staticType().name, field}] = [member](const engine::Component& c) {
      // The cast is unchecked: a probe may only be run on a component that really is a T, so
      // callers must match the type before calling.
      return valueOf(static_cast<const T&>(c).*member);
    };
    return *this;
  }
  // The match is exact, including case. The result points into the map, whose nodes stay put when
  // others are added, so it lives as long as the table.
  const FieldProbe* find(std::string_view type, std::string_view field) const {
    auto it = probes_.find({std::string(type), std::string(field)});
    return it == probes_.end() ? nullptr : &it->second;
  }

 private:
  // The type is part of the key because field names repeat: "StarEffect" is registered for three
  // types.
  std::map<std::pair<std::string, std::string>, FieldProbe> probes_;
};

// To let rules read another field, add it here. The compiler checks the member but not the string
// beside it, and rules find the field by the string alone.
Table makeTable() {
  using game::Level1Manager;
  Table t;
  // The room controller's scene-set fields.
  t.add("Magnifierbg", &Level1Manager::Magnifierbg)
      .add("MagnifierbgPos", &Level1Manager::MagnifierbgPos)
      .add("ActualSprites", &Level1Manager::ActualSprites)
      .add("StarEffect", &Level1Manager::StarEffect)
      .add("HiddenCounter", &Level1Manager::HiddenCounter)
      .add("LeftSwitch", &Level1Manager::LeftSwitch)
      .add("RightSwitch", &Level1Manager::RightSwitch)
      .add("puzzleWorking", &Level1Manager::puzzleWorking)
      .add("Counting", &Level1Manager::Counting)
      .add("GridPos", &Level1Manager::GridPos)
      .add("Grid", &Level1Manager::Grid)
      .add("GridButtons", &Level1Manager::GridButtons)
      .add("GridButtonsPos", &Level1Manager::GridButtonsPos)
      .add("DustBin", &Level1Manager::DustBin)
      .add("Binitems", &Level1Manager::Binitems)
      .add("FullScreenEffect", &Level1Manager::FullScreenEffect)
      .add("Tools", &Level1Manager::Tools)
      .add("InnerBinItem", &Level1Manager::InnerBinItem)
      .add("Dusts", &Level1Manager::Dusts)
      .add("statusSlider", &Level1Manager::statusSlider)
      .add("Waters", &Level1Manager::Waters)
      .add("Indication", &Level1Manager::Indication)
      .add("GardenTool", &Level1Manager::GardenTool)
      .add("InnerBinItem1", &Level1Manager::InnerBinItem1)
      .add("GardenBox", &Level1Manager::GardenBox)
      .add("Glow", &Level1Manager::Glow)
      .add("simple", &Level1Manager::simple)
      .add("SoundOn", &Level1Manager::SoundOn)
      .add("SoundOff", &Level1Manager::SoundOff)
      .add("GridButtons1", &Level1Manager::GridButtons1)
      .add("GridButtonsPos1", &Level1Manager::GridButtonsPos1)
      .add("DecoGrid", &Level1Manager::DecoGrid)
      .add("SubGrids", &Level1Manager::SubGrids)
      .add("Table", &Level1Manager::Table)
      .add("fountain", &Level1Manager::fountain)
      .add("floor", &Level1Manager::floor)
      .add("Bench1", &Level1Manager::Bench1)
      .add("Bench2", &Level1Manager::Bench2)
      .add("chair1", &Level1Manager::chair1)
      .add("chair2", &Level1Manager::chair2)
      .add("Time1", &Level1Manager::Time1)
      .add("Time2", &Level1Manager::Time2)
      .add("Time3", &Level1Manager::Time3)
      .add("Coin1", &Level1Manager::Coin1)
      .add("Coin2", &Level1Manager::Coin2)
      .add("Coin3", &Level1Manager::Coin3)
      .add("GameDonePop", &Level1Manager::GameDonePop)
      .add("Portrait", &Level1Manager::Portrait);
  // The second-stage controller's scene-set fields.
  using game::Level2Manager;
  // The strings repeat the members' own spelling, such as "OrginalWall" and "ShairShadow", and
  // rules have to use it too.
  t.add("shelf", &Level2Manager::shelf)
      .add("StarEffect", &Level2Manager::StarEffect)
      .add("ScatteredItem", &Level2Manager::ScatteredItem)
      .add("statusSlider", &Level2Manager::statusSlider)
      .add("OrginalWall", &Level2Manager::OrginalWall)
      .add("DullWall", &Level2Manager::DullWall)
      .add("Dusts", &Level2Manager::Dusts)
      .add("Table", &Level2Manager::Table)
      .add("fountain", &Level2Manager::fountain)
      .add("floor", &Level2Manager::floor)
      .add("Vase", &Level2Manager::Vase)
      .add("Bench1", &Level2Manager::Bench1)
      .add("chair1", &Level2Manager::chair1)
      .add("Glow", &Level2Manager::Glow)
      .add("simple", &Level2Manager::simple)
      .add("ShairShadow", &Level2Manager::ShairShadow)
      .add("flowerShadow", &Level2Manager::flowerShadow)
      .add("frameShadow", &Level2Manager::frameShadow)
      .add("standShadow", &Level2Manager::standShadow)
      .add("lampShadow", &Level2Manager::lampShadow)
      .add("lampShadow2", &Level2Manager::lampShadow2)
      .add("flowerShadow43", &Level2Manager::flowerShadow43);
  // The home screen.
  using game::Home;
  t.add("burstParticles", &Home::burstParticles)
      .add("ld", &Home::ld)
      .add("Princess", &Home::Princess)
      .add("welcomeSound", &Home::welcomeSound)
      .add("Title", &Home::Title)
      .add("TitlePos", &Home::TitlePos)
      .add("PlayButton", &Home::PlayButton)
      .add("PlayButtonPos", &Home::PlayButtonPos)
      .add("moreGameButton", &Home::moreGameButton)
      .add("StarEffect", &Home::StarEffect)
      .add("Water", &Home::Water)
      .add("Butter", &Home::Butter);
  // The scene loader and the room selection.
  t.add("loadPanel", &game::LoadSceneControl::loadPanel).add("adPanelCtrl", &game::LoadSceneControl::adPanelCtrl);
  t.add("Texts", &game::selection2::Texts)
      .add("SoundOn", &game::selection2::SoundOn)
      .add("SoundOff", &game::selection2::SoundOff);
  return t;
}

}  // namespace

const FieldProbe* findFieldProbe(std::string_view type, std::string_view field) {
  // A local static is initialised once, even with several threads, and puts off the staticType()
  // calls until a probe is first asked for.
  static const Table table = makeTable();
  return table.find(type, field);
}

}  // namespace validate
