/*
 * Tracks overlapping pairs from step to step. A step calls beginStep, then found for each overlap,
 * then endUnconfirmed and addFound; found either stamps a known pair or queues a new one. Ids
 * index pairs_ and are reused only after beginStep has dropped the dead pairs, so those handed out
 * in a step stay valid until the next.
 */
#include "engine/physics/contact_pairs.h"

#include <algorithm>

namespace engine {

std::vector<std::uint32_t>& ContactPairs::listOf(std::uint32_t slot) {
  // Growing the table invalidates references returned earlier.
  if (slot >= byCollider_.size()) byCollider_.resize(slot + 1);
  return byCollider_[slot];
}

void ContactPairs::beginStep(std::uint32_t stamp) {
  stamp_ = stamp;
  std::size_t w = 0;
  for (std::uint32_t id : order_) {
    // Compacts in place: w never passes the read position, and survivors keep their begin order.
    if (pairs_[id].alive) order_[w++] = id;
    else free_.push_back(id);
  }
  order_.resize(w);
  found_.clear();
}

void ContactPairs::found(ColliderKey x, ColliderKey y) {
  // From here x is the `a` side and y the `b` side, so either argument order finds the same pair.
  if (y.serial < x.serial) std::swap(x, y);
  // Look on the shorter of the two lists: a big trigger may hold many pairs, a mover a few.
  listOf(std::max(x.slot, y.slot));  // grow the table first: growing it moves the lists
  const auto& lx = listOf(x.slot);
  const auto& ly = listOf(y.slot);
  const bool useX = lx.size() <= ly.size();
  const ColliderKey other = useX ? y : x;
  for (std::uint32_t id : useX ? lx : ly) {
    ContactPair& p = pairs_[id];
    if ((useX ? p.b : p.a) == other) {
      // This stamp is what spares the pair in endUnconfirmed.
      p.seen = stamp_;
      return;
    }
  }
  ContactPair p;
  p.a = x;
  p.b = y;
  found_.push_back(p);
}

void ContactPairs::addFound(std::vector<std::uint32_t>& out) {
  // Makes the begin order independent of the order in which overlaps were found.
  std::sort(found_.begin(), found_.end(), [](const ContactPair& l, const ContactPair& r) {
    return l.a.serial != r.a.serial ? l.a.serial < r.a.serial : l.b.serial < r.b.serial;
  });
  for (ContactPair& p : found_) {
    p.seen = stamp_;
    std::uint32_t id;
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
      pairs_[id] = p;
    } else {
      id = static_cast<std::uint32_t>(pairs_.size());
      pairs_.push_back(p);
    }
    order_.push_back(id);
    listOf(p.a.slot).push_back(id);
    listOf(p.b.slot).push_back(id);
    ++live_;
    out.push_back(id);
  }
  found_.clear();
}

void ContactPairs::endAllOf(ColliderKey collider, std::vector<std::uint32_t>& out) {
  if (collider.slot >= byCollider_.size()) return;
  // unlink() edits this list, so walk a copy.
  std::vector<std::uint32_t> ids = byCollider_[collider.slot];
  for (std::uint32_t id : ids) {
    ContactPair& p = pairs_[id];
    // The key includes the serial, so a pair made for an earlier collider in this slot does not
    // match.
    if (!p.alive || !(p.a == collider || p.b == collider)) continue;
    p.alive = false;
    // The caller delivers the end from `out`, so the step must not send it again.
    p.endPending = false;
    --live_;
    unlink(id);
    // A pair whose begin was never delivered gets no end either.
    if (p.begun) out.push_back(id);
  }
}

void ContactPairs::unlink(std::uint32_t id) {
  const ContactPair& p = pairs_[id];
  for (std::uint32_t slot : {p.a.slot, p.b.slot}) {
    auto& list = listOf(slot);
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
}

}  // namespace engine
