#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/registry_impl.h"

namespace engine {

void Button::describe(TypeBuilder<Button>& t) {
  describeSelectable(t);
  t.field("onClick", &Button::onClick);
}
ENGINE_REGISTER(Button)

int Button::addListener(std::function<void()> listener) {
  const int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Button::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

void Button::click() {
  std::vector<std::function<void()>> calls;
  for (const auto& entry : listeners_) calls.push_back(entry.second);
  runActions(onClick, {}, std::move(calls));
}

void Button::clicked() { click(); }

}  // namespace engine
