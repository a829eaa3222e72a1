/*
 * Tracks where each piece of a plan came from, and turns finished plans into engine objects. A
 * Site is a chain of shared, immutable steps leading outwards to the file, so extending one leaves
 * the others unchanged. buildPlans works in three passes: create objects dormant, fill references
 * between them, then wake the main plan's roots if asked. The ids recorded in each node's `built`
 * carry the result of the first pass to the later two.
 */
#include "engine/scene/scene_plan.h"

#include "engine/core/engine_internal.h"
#include "engine/scene/prefab_cache.h"

namespace engine::scene_detail {

Site::Site(std::string file, std::string pointer)
    : step_(std::make_shared<const Step>(Step{nullptr, std::move(file), std::move(pointer)})) {}

const std::string& Site::file() const {
  static const std::string none;
  const Step* s = step_.get();
  if (!s) return none;
  while (s->outer) s = s->outer.get();
  // Steps added by at() carry an empty file name; the outermost one holds the real name.
  return s->file;
}

// The chain runs from innermost to outermost, so the steps are collected and then joined in
// reverse.
std::string Site::pointer() const {
  std::vector<const Step*> steps;
  for (const Step* s = step_.get(); s; s = s->outer.get()) steps.push_back(s);
  std::string out;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) out += (*it)->text;
  return out;
}

// Escapes as JSON Pointer requires: the key "a/b~c" is appended as "/a~1b~0c".
void Site::appendKey(std::string& pointer, std::string_view key) {
  pointer += '/';
  for (char c : key) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

Site Site::at(std::string_view key) const {
  std::string text;
  appendKey(text, key);
  return plus(std::move(text));
}

Site Site::at(std::size_t index) const { return plus("/" + std::to_string(index)); }

Site Site::plus(std::string text) const {
  return Site(std::make_shared<const Step>(Step{step_, std::string(), std::move(text)}));
}

// Drops a trailing key: text "/x/y" without "y" becomes "/x". If the key is the step's whole text,
// the outer step is reused; if the text does not end in it, the site comes back unchanged.
Site Site::withoutLast(std::string_view key) const {
  if (!step_) return *this;
  std::string last = "/";
  last += key;
  const std::string& text = step_->text;
  if (!text.ends_with(last)) return *this;
  if (text.size() == last.size() && step_->outer) return Site(step_->outer);
  return Site(std::make_shared<const Step>(
      Step{step_->outer, step_->file, text.substr(0, text.size() - last.size())}));
}

namespace {

void buildNode(Engine& engine, PlanNode& node, SceneObject parent) {
  SceneObject object = engine.createDormant(node.name, parent);
  ObjectData& d = *internals(engine).data(object.id());
  d.tag = node.tag;
  d.activeFlag = node.active;
  d.localPosition = node.position;
  d.localEuler = node.euler;
  d.localRotation = Quat::fromEuler(node.euler);
  d.localScale = node.scale;
  // Keeping across loads is recorded on roots alone; the flag is dropped for an object with a
  // parent.
  d.keep = node.keep && !parent;
  node.built = object.id();
  // The object is dormant, so adding runs no callback.
  for (PlanComponent& c : node.components)
    if (c.instance) engine.addComponent(object.id(), std::move(c.instance));
  for (auto& child : node.children) buildNode(engine, *child, object);
}

void fill(const Engine& engine, Deferred& d, const PrefabCache& cache) {
  if (d.empty) {
    if (d.assign) d.assign(SceneObject{});
  } else if (!d.templateKey.empty()) {
    // Looked up by key rather than by node, so it also finds a template that an earlier load
    // built.
    d.assign(cache.find(engine, d.templateKey));
  } else if (d.wantsComponent) {
    d.accept(d.component);
  } else {
    d.assign(SceneObject(d.node->built));
  }
}

}  // namespace

SceneObject buildPlans(Engine& engine, PlanSet& set, bool wakeMain) {
  if (set.built || set.plans.empty()) return {};
  // Set before building, since building moves the component instances out of the plan and it
  // cannot be used twice.
  set.built = true;
  PrefabCache& cache = prefabCache(engine);
  std::vector<Plan*> built;
  for (std::size_t i = 0; i < set.plans.size(); ++i) {
    Plan& plan = *set.plans[i];
    // A template another load already made is used as it is; this copy of it is dropped. The
    // main plan of a template load is always built (the caller checked the cache).
    if (i > 0 && !plan.templateKey.empty() && cache.find(engine, plan.templateKey)) continue;
    for (auto& root : plan.roots) buildNode(engine, *root, {});
    // Stored inside the loop, so a later plan in this set with the same key is skipped, and fill()
    // can find the template.
    if (!plan.templateKey.empty() && !plan.roots.empty()) cache.put(plan.templateKey, plan.roots.front()->built);
    // A skipped plan stays off this list: its nodes have no objects for its references to point
    // to.
    built.push_back(&plan);
  }
  // Every object exists now; fill the references before anything wakes.
  for (Plan* plan : built)
    for (Deferred& d : plan->deferred) fill(engine, d, cache);
  Plan& main = *set.plans.front();
  if (wakeMain)
    for (auto& root : main.roots)
      // An earlier root's onCreate may have destroyed a later one.
      if (internals(engine).data(root->built)) engine.wake(SceneObject(root->built));
  return main.roots.empty() ? SceneObject{} : SceneObject(main.roots.front()->built);
}

}  // namespace engine::scene_detail
