#pragma once
// The physics system's entries in blocks, reused once released: a scene's hundreds of bodies and
// colliders cost a few allocations rather than one each, and every entry stays where it was made
// (the system's lists point at it).

#include <cstddef>
#include <memory>
#include <vector>

namespace tw {

template <class T>
class EntryPool {
 public:
  /// An entry in its default state; it stays at this address until it is released or the pool goes.
  T* make() {
    if (free_.empty()) grow();
    T* entry = free_.back();
    free_.pop_back();
    return entry;
  }

  /// Puts the entry back in its default state (dropping what it holds) for a later make().
  void release(T* entry) {
    *entry = T{};
    free_.push_back(entry);
  }

 private:
  static constexpr size_t kBlockSize = 16;

  void grow() {
    blocks_.push_back(std::make_unique<T[]>(kBlockSize));
    T* block = blocks_.back().get();
    for (size_t i = kBlockSize; i-- > 0;) free_.push_back(block + i);  // handed out in address order
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  std::vector<T*> free_;
};

}  // namespace tw
