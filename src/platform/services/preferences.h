#pragma once
// The key-value store of the game's saved preferences: 32-bit ints, 32-bit floats and strings.
//
// Reads are served from memory; every write is committed to the backing medium before the call returns,
// except inside a batch: keys that one change of state moves together are written under one `batch()`,
// committed as one when the outermost batch ends, so a crash keeps all of them or none.
// A key holds one type at a time; reading it as another type answers the default.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tw {

/// One saved value: int32, float or string.
using PrefValue = std::variant<int32_t, float, std::string>;

class Preferences {
 public:
  /// Scope of one batch of writes (see batch()). Batches nest; only the outermost one commits.
  class [[nodiscard]] Batch {
   public:
    explicit Batch(Preferences& prefs) : prefs_(&prefs) { prefs_->enterBatch(); }
    Batch(Batch&& other) noexcept : prefs_(other.prefs_) { other.prefs_ = nullptr; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    Batch& operator=(Batch&&) = delete;
    ~Batch() {
      if (prefs_) prefs_->leaveBatch();
    }

   private:
    Preferences* prefs_;
  };

  virtual ~Preferences() = default;

  /// Starts a batch: every write until the returned scope ends is committed together. Reads see each
  /// write at once. The batch commits also when left by an exception, so the file always matches what
  /// this run reads back.
  Batch batch() { return Batch(*this); }

  /// The stored int, or `def` when the key is absent or holds another type.
  int32_t getInt(const std::string& key, int32_t def = 0) const;
  /// The stored float, or `def` when the key is absent or holds another type.
  float getFloat(const std::string& key, float def = 0.0f) const;
  /// The stored string, or `def` when the key is absent or holds another type.
  std::string getString(const std::string& key, const std::string& def = "") const;
  /// Whether the key exists, whatever its type.
  bool hasKey(const std::string& key) const;

  void setInt(const std::string& key, int32_t value) { change(key, value); }
  void setFloat(const std::string& key, float value) { change(key, value); }
  void setString(const std::string& key, const std::string& value) { change(key, value); }
  /// Removes the key; nothing happens when it is absent.
  void deleteKey(const std::string& key) {
    ++changes_;
    erase(key);
  }
  /// Counts the writes and removals so far: a reader that compared values with the store may take
  /// them as still the same while the count stands.
  uint64_t changes() const { return changes_; }

  /// The raw value of a key, if present.
  virtual std::optional<PrefValue> get(const std::string& key) const = 0;
  /// Every key with its value, sorted by key (for the dump).
  virtual std::vector<std::pair<std::string, PrefValue>> all() const = 0;

 protected:
  virtual void write(const std::string& key, const PrefValue& value) = 0;
  virtual void erase(const std::string& key) = 0;
  /// Called when the outermost batch starts and ends; a store without a medium needs neither.
  virtual void beginTransaction() {}
  virtual void commitTransaction() {}

 private:
  void enterBatch() {
    if (batchDepth_++ == 0) beginTransaction();
  }
  void leaveBatch() {
    if (--batchDepth_ == 0) commitTransaction();
  }

  void change(const std::string& key, const PrefValue& value) {
    ++changes_;
    write(key, value);
  }

  /// How many batches are open now.
  int batchDepth_ = 0;
  uint64_t changes_ = 0;
};

/// A store that lives in memory only: for tests and for runs that must leave no trace.
std::unique_ptr<Preferences> makeMemoryPreferences();

}  // namespace tw
