#pragma once
// Ids of objects and components: an index into the engine's slot table plus a generation, so a
// stale id is detected instead of reaching freed memory. Passed by value; cheap to copy and store.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// Raised when game code uses a destroyed object or component, or asks for a child index out of
// range. Guarded code catches it and logs what() as one line.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = no object
  constexpr bool isNull() const { return generation == 0; }
  constexpr bool operator==(const ObjectId&) const = default;
};

struct ComponentId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = no component
  constexpr bool isNull() const { return generation == 0; }
  constexpr bool operator==(const ComponentId&) const = default;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  std::size_t operator()(const engine::ObjectId& id) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t(id.generation) << 32) | id.index);
  }
};
template <>
struct std::hash<engine::ComponentId> {
  std::size_t operator()(const engine::ComponentId& id) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t(id.generation) << 32) | id.index);
  }
};
