#pragma once
// Listeners: the code callbacks a widget calls besides its scene bindings (a button's clicks, a
// slider's or toggle's value changes). Each added listener gets an id for removing it. Main thread.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Listeners {
 public:
  // Keep handles, not pointers, in what `fn` captures. Returns its id.
  int add(std::function<void(Args...)> fn) {
    const int id = next_++;
    entries_.emplace_back(id, std::move(fn));
    return id;
  }
  void remove(int id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
  }
  void clear() { entries_.clear(); }
  int count() const { return static_cast<int>(entries_.size()); }
  // Every listener bound to `args`, in the order added: what Selectable::runActions calls once
  // the bindings have run. A listener added or removed by one of them does not change this list.
  std::vector<std::function<void()>> boundTo(Args... args) const {
    std::vector<std::function<void()>> calls;
    calls.reserve(entries_.size());
    for (const auto& e : entries_) calls.push_back([fn = e.second, args...] { fn(args...); });
    return calls;
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> entries_;
  int next_ = 1;
};

}  // namespace engine
