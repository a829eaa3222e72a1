#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/render/appearance_providers.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_walk.h"

namespace engine {

// After the render system (900), whose sort-key query this one wraps.
ENGINE_SYSTEM(EventSystem, 950)

namespace {
// Scripted sessions print an Image's sprite and the alpha it is drawn with.
const int kImageAppearance = addAppearanceProvider(
    [](ObjectId id, Appearance& out) {
      Engine* e = Engine::currentOrNull();
      if (!e || !internals(*e).data(id)) return false;
      auto* image = ui_detail::componentOn<Image>(id);
      if (!image) return false;
      out.sprite = image->enabled() ? image->spriteName() : std::string("-");
      out.alpha = image->effectiveAlpha();
      return true;
    },
    10);

// Removes one id from a registration list; the lists are short and change only on enable.
void unlist(std::vector<ComponentId>& list, ComponentId id) { std::erase(list, id); }
void enlist(std::vector<ComponentId>& list, ComponentId id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Sibling indices from the root down: comparing these orders objects as the hierarchy does.
std::vector<int> hierarchyKey(SceneObject g) {
  std::vector<int> key;
  for (; g.alive(); g = g.parent()) key.push_back(g.siblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}

// The world point under a screen point, on the canvas's camera; a canvas without one is read as
// if a camera sat at its origin.
Vec3 worldPointFor(const Canvas& canvas, Vec2 screen) {
  const Vec2 screenSize = Input::current().screenSize();
  if (Camera* cam = canvas.renderCamera()) return cam->screenToWorld(screen, screenSize);
  const Vec3 origin = canvas.object().position();
  return {origin.x + (screen.x - screenSize.x / 2) * Canvas::kUnitScale,
          origin.y + (screen.y - screenSize.y / 2) * Canvas::kUnitScale, 0};
}
}  // namespace

EventSystem::EventSystem() {
  (void)kImageAppearance;
  engine_ = Engine::currentOrNull();
  if (!engine_) return;
  Input::of(*engine_).addHandler(this);
  // Objects on canvases sort above the world for the collider picker, in draw order; the rest
  // keep the key rendering gives them.
  Input::of(*engine_).setSortKeyQuery([this](ObjectId id) -> SortKey {
    if (auto it = pickOrder_.find(id); it != pickOrder_.end()) return {kCanvasPickLayer, it->second};
    if (RenderSystem* rs = engine_->system<RenderSystem>()) return rs->sortKeyOf(id);
    return {};
  });
}

EventSystem::~EventSystem() {
  if (!engine_) return;
  if (Input* input = engine_->system<Input>()) {
    input->removeHandler(this);
    input->setSortKeyQuery({});
  }
}

EventSystem* EventSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<EventSystem>() : nullptr;
}

void EventSystem::addCanvas(Canvas* c) {
  enlist(canvases_, c->id());
  layoutChanged_ = true;
}
void EventSystem::removeCanvas(Canvas* c) {
  unlist(canvases_, c->id());
  layoutChanged_ = true;
}
void EventSystem::addRect(UiRect* r) {
  enlist(rects_, r->id());
  layoutChanged_ = true;
}
void EventSystem::removeRect(UiRect* r) {
  unlist(rects_, r->id());
  layoutChanged_ = true;
}
void EventSystem::addSelectable(Selectable* s) { enlist(selectables_, s->id()); }
void EventSystem::removeSelectable(Selectable* s) { unlist(selectables_, s->id()); }

void EventSystem::layoutBelow(ObjectId parent, const Rect& parentRect) {
  constexpr ui_detail::Match<UiRect> isRect;
  ObjectData* d = internals(*engine_).data(parent);
  if (!d) return;
  for (ObjectId child : d->children) {
    ObjectData* cd = internals(*engine_).data(child);
    if (!cd || !cd->activeInScene) continue;
    Rect childRect{0, 0, 0, 0};
    UiRect* rt = nullptr;
    for (auto& c : cd->components)
      if ((rt = isRect(c.get()))) break;
    if (rt && rt->isLive()) {
      rt->layoutIn(parentRect, parent);
      rt->laidOutInPass_ = layoutPass_;
      childRect = rt->rectIn(parentRect);
    }
    layoutBelow(child, childRect);
  }
}

bool EventSystem::layoutInputsChanged() {
  // Where an element goes depends only on its own anchors, pivot and size, on the rects of the
  // elements above it and, at the top, on its canvas's rect; so when none of these, no parent
  // and no live state has changed since the last pass, that pass's placement still holds.
  // Moving an element does not count: its position is its own, and layout leaves it be.
  bool changed = layoutChanged_;
  const std::uint64_t hierarchy = internals(*engine_).hierarchyChanges;
  if (hierarchy != laidOutAtHierarchy_) changed = true;
  if (canvasRects_.size() != canvases_.size()) {
    changed = true;
    canvasRects_.resize(canvases_.size());
  }
  for (std::size_t i = 0; i < canvases_.size(); ++i) {
    auto* c = static_cast<Canvas*>(internals(*engine_).component(canvases_[i]));
    const Rect r = c && c->isLive() && c->isRootCanvas() ? c->rect() : Rect{0, 0, 0, 0};
    if (!(r == canvasRects_[i])) {
      changed = true;
      canvasRects_[i] = r;
    }
  }
  layoutChanged_ = false;
  laidOutAtHierarchy_ = hierarchy;
  return changed;
}

void EventSystem::layoutAll() {
  if (!engine_) return;
  for (ComponentId id : std::vector<ComponentId>(canvases_))
    if (auto* c = static_cast<Canvas*>(engine_->component(id))) engine_->guarded(*c, "layout", [c] { c->place(); });
  if (!layoutInputsChanged()) return;
  ++layoutPass_;
  // Canvases top down, each parent's rect worked out once; then whatever lies outside canvases.
  for (ComponentId id : std::vector<ComponentId>(canvases_)) {
    auto* c = static_cast<Canvas*>(engine_->component(id));
    if (c && c->isLive() && c->isRootCanvas())
      engine_->guarded(*c, "layout", [&] { layoutBelow(c->objectId(), c->rect()); });
  }
  for (ComponentId id : std::vector<ComponentId>(rects_))
    if (auto* r = static_cast<UiRect*>(engine_->component(id)); r && r->laidOutInPass_ != layoutPass_)
      engine_->guarded(*r, "layout", [r] { r->layout(); });
}

void EventSystem::onInput(Engine&) {
  layoutAll();
  if (!pointerMoved_) return;
  pointerMoved_ = false;
  auto* control = static_cast<Selectable*>(engine_->component(pressed_));
  if (!control) return;
  control->inside_ = controlAt(hitTest(movedTo_).object) == control;
  control->updateLook();
}

void EventSystem::onLateFrame(Engine&) {
  layoutAll();
  for (ComponentId id : std::vector<ComponentId>(selectables_))
    if (auto* s = static_cast<Selectable*>(engine_->component(id)))
      engine_->guarded(*s, "updateLook", [s] {
        s->refreshParts();
        s->updateLook();
      });
}

void EventSystem::onSceneLoaded(Engine&) { layoutAll(); }

std::vector<Canvas*> EventSystem::sortedCanvases() {
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> list;
  for (ComponentId id : canvases_) {
    auto* c = static_cast<Canvas*>(engine_->component(id));
    if (c && c->isLive() && c->isRootCanvas()) list.push_back({c, hierarchyKey(c->object())});
  }
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.key < b.key;
  });
  std::vector<Canvas*> out;
  for (auto& e : list) out.push_back(e.canvas);
  return out;
}

EventSystem::Hit EventSystem::hitTest(Vec2 screen) {
  Hit hit;
  pickOrder_.clear();
  int order = 0;
  for (Canvas* canvas : sortedCanvases()) {
    const Vec3 world = worldPointFor(*canvas, screen);
    const ComponentId canvasId = canvas->id();
    ui_detail::walkCanvas(*canvas, [&](SceneObject g, Graphic* graphic, const GroupState& state) {
      const int here = order++;
      pickOrder_[g.id()] = here;
      if (graphic && graphic->takesPointer && state.blocksInput && graphic->containsWorldPoint(world)) {
        hit.object = g;
        hit.canvas = canvasId;
        hit.order = here;
      }
    });
  }
  return hit;
}

SceneObject EventSystem::pointerTargetAt(Vec2 screen) {
  if (!engine_) return {};
  layoutAll();
  return hitTest(screen).object;
}

Selectable* EventSystem::controlAt(SceneObject hit) const {
  Canvas* root = hit.alive() ? rootCanvasOf(hit) : nullptr;
  for (SceneObject g = hit; g.alive(); g = g.parent()) {
    ObjectData* d = internals(*engine_).data(g.id());
    for (auto& c : d->components)
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isLive()) return s;
    if (root && g == root->object()) break;
  }
  return nullptr;
}

bool EventSystem::pointerDown(Vec2 screen) {
  if (!engine_) return false;
  layoutAll();
  const Hit hit = hitTest(screen);
  pressed_ = {};
  if (!hit.object.alive()) {
    selected_ = {};
    return false;
  }
  // A collider on a canvas drawn at or above the hit graphic is the picker's (a draggable piece).
  const ObjectId collider = Input::of(*engine_).colliderAt(screen);
  if (!collider.isNull()) {
    auto it = pickOrder_.find(collider);
    if (it != pickOrder_.end() && it->second >= hit.order) {
      selected_ = {};
      return false;
    }
  }
  Selectable* control = controlAt(hit.object);
  if (!control || !control->isInteractable()) {
    selected_ = {};
    return true;  // taken all the same: what lies behind a panel is not reached through it
  }
  selected_ = control->object();
  pressed_ = control->id();
  pressedCanvas_ = hit.canvas;
  control->held_ = true;
  control->inside_ = true;
  sendToPressed(screen, 0);
  return true;
}

void EventSystem::sendToPressed(Vec2 screen, int phase) {
  auto* control = static_cast<Selectable*>(engine_->component(pressed_));
  auto* canvas = static_cast<Canvas*>(engine_->component(pressedCanvas_));
  if (!control) return;
  const PointerEvent e{screen, canvas ? worldPointFor(*canvas, screen) : Vec3{}};
  engine_->guarded(*control, phase == 0 ? "pointerPressed" : phase == 1 ? "pointerDragged" : "pointerReleased", [&] {
    if (phase == 0) control->pointerPressed(e);
    else if (phase == 1) control->pointerDragged(e);
    else control->pointerReleased(e);
  });
  if (auto* still = static_cast<Selectable*>(engine_->component(pressed_))) still->updateLook();
}

void EventSystem::pointerMove(Vec2 screen) {
  auto* control = static_cast<Selectable*>(engine_->component(pressed_));
  if (!control) return;
  pointerMoved_ = true;
  movedTo_ = screen;
  sendToPressed(screen, 1);
}

void EventSystem::pointerUp(Vec2 screen) {
  auto* control = static_cast<Selectable*>(engine_->component(pressed_));
  if (!control) return;
  sendToPressed(screen, 2);
  control = static_cast<Selectable*>(engine_->component(pressed_));
  pressed_ = {};
  pointerMoved_ = false;
  if (!control) return;
  control->held_ = false;
  control->inside_ = false;
  layoutAll();
  const ComponentId id = control->id();
  const bool over = controlAt(hitTest(screen).object) == control;
  if (over && control->isInteractable()) engine_->guarded(*control, "click", [control] { control->clicked(); });
  // The click may have destroyed the control.
  if (auto* still = static_cast<Selectable*>(engine_->component(id))) still->updateLook();
}

}  // namespace engine
