/*
 * Looks up component types by name and describes each one on first request. The inline described()
 * tries the entry's atomic pointer first and comes to describeNow only while that is still null.
 * Fields and operations are found by a linear scan that returns null for an unknown name.
 */
#include "platform/core/component_type.h"

#include <algorithm>

namespace tw {

int newComponentKindSlot() {
  static int next = 0;
  return next++;
}

// New slots start as unknown: learning slot 5 on an empty table makes six entries, and 0 to 4
// still need their own cast.
bool ComponentType::learn(size_t slot, bool isA) const {
  if (slot >= kinds_.size()) kinds_.resize(slot + 1, kUnknown);
  kinds_[slot] = isA ? kYes : kNo;
  return isA;
}

const FieldInfo* ComponentType::field(const std::string& n) const {
  for (const FieldInfo& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::operation(const std::string& n) const {
  for (const OperationInfo& op : operations)
    if (op.name == n) return &op;
  return nullptr;
}

// Room for every type the game registers (about a hundred) without growing the tables.
ComponentRegistry::ComponentRegistry() {
  entries_.reserve(128);
  byTypeId_.reserve(128);
}

const ComponentType* ComponentRegistry::describeNow(const Entry& entry) const {
  const std::lock_guard<std::mutex> lock(describing_);
  // Another thread may have finished the description while this one waited for the lock.
  if (!entry.type) {
    entry.type = entry.describe(*entry.name);
    entry.ready.store(entry.type.get(), std::memory_order_release);
  }
  return entry.type.get();
}

void ComponentRegistry::forget(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  // Pointers into the entry must go before the entry itself, or look-ups by class would follow a
  // dangling one.
  std::erase_if(byTypeId_, [&it](const auto& byId) { return byId.second == &it->second; });
  entries_.erase(it);
}

const ComponentType* ComponentRegistry::find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : described(it->second);
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tw
