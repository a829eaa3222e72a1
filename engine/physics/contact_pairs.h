#pragma once
// ContactPairs: the pairs of colliders that overlap now, in the order they began, and the
// bookkeeping of one physics step (which pairs the step confirmed, which are new, which ended).
// A collider is named by its slot in the physics world and a serial that is never reused, so a
// pair can tell whether its colliders are still the ones it was made for. Knows nothing of
// behaviours or of the physics library. Internal to engine/physics.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ColliderKey {
  std::uint32_t slot = 0;
  std::uint32_t serial = 0;
  bool operator==(const ColliderKey&) const = default;
};

struct ContactPair {
  ColliderKey a, b;            // a has the lower serial (it was registered first)
  std::uint32_t seen = 0;      // the last step that confirmed the overlap
  bool alive = true;           // overlapping; false once ended (kept until the next step)
  bool begun = false;          // trigger-begin was delivered
  bool endPending = false;     // ended this step; trigger-end not delivered yet
};

class ContactPairs {
 public:
  // Starts a step: forgets the pairs that ended before it, so ids and order stay compact.
  // Pair ids handed out earlier are invalid afterwards.
  void beginStep(std::uint32_t stamp);
  // Records an overlap found this step (either order). Each unordered pair at most once a step.
  void found(ColliderKey x, ColliderKey y);
  // Ends every live pair in which a collider that moved this step (`moved(slot)`) was not
  // confirmed; their ids go to `out` in begin order, marked endPending.
  template <class Moved>
  void endUnconfirmed(Moved moved, std::vector<std::uint32_t>& out);
  // Adds the overlaps found this step that are not pairs yet, ordered by the colliders'
  // serials; their ids go to `out`.
  void addFound(std::vector<std::uint32_t>& out);
  // Ends every live pair of the collider now; the ids of those whose begin was delivered go to
  // `out` (the others are dropped unseen).
  void endAllOf(ColliderKey collider, std::vector<std::uint32_t>& out);

  ContactPair& pair(std::uint32_t id) { return pairs_[id]; }
  // Ids of live pairs and of pairs ended since the step began, in begin order.
  const std::vector<std::uint32_t>& order() const { return order_; }
  std::size_t liveCount() const { return live_; }

 private:
  void unlink(std::uint32_t id);  // off both colliders' lists
  std::vector<std::uint32_t>& listOf(std::uint32_t slot);

  std::vector<ContactPair> pairs_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;
  std::vector<std::vector<std::uint32_t>> byCollider_;  // collider slot -> its live pair ids
  std::vector<ContactPair> found_;                      // new overlaps of this step
  std::uint32_t stamp_ = 0;
  std::size_t live_ = 0;
};

template <class Moved>
void ContactPairs::endUnconfirmed(Moved moved, std::vector<std::uint32_t>& out) {
  for (std::uint32_t id : order_) {
    ContactPair& p = pairs_[id];
    if (!p.alive || p.seen == stamp_) continue;
    if (!moved(p.a.slot) && !moved(p.b.slot)) continue;
    p.alive = false;
    p.endPending = p.begun;
    --live_;
    unlink(id);
    if (p.begun) out.push_back(id);
  }
}

}  // namespace engine
