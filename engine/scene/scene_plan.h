#pragma once
// Internal to engine/scene. A scene or prefab file read into a plan: the object tree with every
// name, flag, transform and component value already checked, and every reference resolved to a
// node of the plan, but nothing in the world yet. Building a plan (buildPlans) is the only step
// that touches an Engine, so a broken file never disturbs the scene in play.
//
// Components are created and their fields filled while reading (the registry's field codecs write
// straight into the component), and are handed to the engine as they are when the plan is built.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine::scene_detail {

// Where a value was written: the file and the JSON pointer inside it (for error lines). A site is
// made for every value read and seldom printed, so it is a shared link to the site it is inside,
// holding only its own step: the pointer's text is put together when an error line asks for it.
class Site {
 public:
  Site() = default;  // nowhere: no file, no pointer
  Site(std::string file, std::string pointer);
  const std::string& file() const;
  std::string pointer() const;
  Site at(std::string_view key) const;
  Site at(std::size_t index) const;
  // The site with `text` (pointer text, already escaped: "/onClick/0/object") added on.
  Site plus(std::string text) const;
  // The site without its last step when that step is `key` ("/object"), else the site itself.
  Site withoutLast(std::string_view key) const;
  // Adds "/key" to a pointer, with the pointer escapes ('~' as "~0", '/' as "~1").
  static void appendKey(std::string& pointer, std::string_view key);

 private:
  struct Step {
    std::shared_ptr<const Step> outer;  // null at the file's own site
    std::string file;                   // at the outermost step only
    std::string text;                   // this step's part of the pointer
  };
  explicit Site(std::shared_ptr<const Step> step) : step_(std::move(step)) {}
  std::shared_ptr<const Step> step_;
};

struct PlanNode;

// The file a value was written in. Paths starting with "./" resolve from `root`, the root of the
// prefab instance that file made; a scene file has no root.
struct Scope {
  const PlanNode* root = nullptr;
  std::string file;
  std::string via;  // appended to error lines: where this prefab was used, or empty
};

// One field value of a component: the last file that set it wins (prefab, then overrides).
struct FieldSource {
  std::string name;
  const nlohmann::json* value = nullptr;  // points into a document the PlanSet keeps
  const Scope* scope = nullptr;
  Site site;
};

struct PlanComponent {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  Site site;
  const Scope* scope = nullptr;
  std::vector<FieldSource> fields;
  std::unique_ptr<Component> instance;  // made and filled while reading; moved into the engine
  Component* raw = nullptr;             // the same component; stays valid once in the engine
};

struct PlanNode {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  bool keep = false;
  Site keepSite;  // where "keep" was written, for the roots-only check
  const Scope* keepScope = nullptr;
  Vec3 position{};
  Vec3 euler{};  // degrees
  Vec3 scale{1, 1, 1};
  Site site;
  const Scope* scope = nullptr;
  PlanNode* parent = nullptr;
  std::vector<PlanComponent> components;
  std::vector<std::unique_ptr<PlanNode>> children;
  ObjectId built{};  // set by buildPlans
};

// A reference waiting for the world: which node or component fills it, and the codec's setter.
struct Deferred {
  bool wantsComponent = false;
  nlohmann::json value;  // as written
  Site site;
  const Scope* scope = nullptr;
  std::string wantedType;
  const nlohmann::json* binding = nullptr;  // the binding this is the target of, if any
  std::function<void(SceneObject)> assign;
  std::function<bool(Component*)> accept;
  // Resolution: exactly one of these says what fills the reference.
  bool empty = false;
  const PlanNode* node = nullptr;
  Component* component = nullptr;
  std::string templateKey;  // {"prefab": ...}: the template cached under this key
};

// The objects of one file: a scene, or a prefab read as a dormant template.
struct Plan {
  std::string templateKey;  // empty for a scene
  std::vector<std::unique_ptr<PlanNode>> roots;
  std::vector<Deferred> deferred;
};

// Everything one read produced: the main plan first, then the templates it asked for. Keeps the
// parsed documents alive because field sources point into them (a prefab's document may be
// shared with other reads: documents are never changed once parsed).
struct PlanSet {
  std::vector<std::unique_ptr<Plan>> plans;
  std::vector<std::unique_ptr<Scope>> scopes;
  std::vector<std::shared_ptr<const nlohmann::json>> documents;
  bool built = false;
};

// Builds every plan of the set in the engine: templates not yet cached become dormant templates,
// the main plan's objects are made dormant, every reference is filled, and then, if `wakeMain`,
// the main plan's roots are woken one by one in file order. Returns the main plan's first root.
// A set builds once; later calls do nothing and return an empty handle.
SceneObject buildPlans(Engine& engine, PlanSet& set, bool wakeMain);

}  // namespace engine::scene_detail
