/*
 * Holds preferences in a map that dies with the object. The base class's setters arrive through
 * write and erase, and its batch hooks keep their empty defaults, so writes take effect at once
 * even inside a batch.
 */
#include <map>

#include "platform/services/preferences.h"

namespace tw {

namespace {

class MemoryPreferences : public Preferences {
 public:
  std::optional<PrefValue> get(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  std::vector<std::pair<std::string, PrefValue>> all() const override {
    return {values_.begin(), values_.end()};
  }

 protected:
  // Replaces the whole variant, so a float written over an int changes the key's type too.
  void write(const std::string& key, const PrefValue& value) override { values_[key] = value; }
  void erase(const std::string& key) override { values_.erase(key); }

 private:
  /// Ordered so all() comes out sorted by key.
  std::map<std::string, PrefValue> values_;
};

}  // namespace

std::unique_ptr<Preferences> makeMemoryPreferences() {
  return std::make_unique<MemoryPreferences>();
}

}  // namespace tw
