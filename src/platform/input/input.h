#pragma once
// Named axes and buttons.
//
// Two registries share one shape: the engine's input (keyboard and controllers through the project's
// bindings; a controller's actions carry the suffix "X360") and the on-screen virtual controls. Devices
// and scripts write raw states at any time; `beginFrame` (first thing in a frame) turns them into this
// frame's held, pressed and released answers, so every component of a frame reads the same values.

#include <string>
#include <string_view>
#include <vector>

namespace tw {

class InputRegistry {
 public:
  /// Raw axis value, -1 to 1; 0 for an axis never set.
  float axisRaw(std::string_view name) const;
  /// Held during this frame.
  bool button(std::string_view name) const;
  /// Pressed at some moment since the previous frame.
  bool buttonDown(std::string_view name) const;
  /// Released at some moment since the previous frame.
  bool buttonUp(std::string_view name) const;

  // Writers (devices, on-screen controls, input scripts).
  void setAxis(const std::string& name, float value) { entry(axes_, name).pending = value; }
  void press(const std::string& name);
  void release(const std::string& name);
  /// Releases every held button and centres every axis (focus lost, pause of the device).
  void releaseAll();

  /// Freezes the pending writes into this frame's answers.
  void beginFrame();

 private:
  // What this frame answers beside what the writers have done since: a name's one entry holds both,
  // so a frame's start walks one list and a look-up finds both at once.
  struct Axis {
    float pending = 0.0f;
    float value = 0.0f;
  };
  struct Button {
    bool pendingHeld = false;
    bool pressed = false;   // since the last frame began
    bool released = false;  // since the last frame began
    bool held = false;      // this frame's answers
    bool down = false;
    bool up = false;
  };
  // A registry holds the few names of a game's bindings: a list read in a row (a name of another length
  // is passed over without comparing its letters) beats a tree of strings.
  template <class Entry>
  struct Named {
    std::string name;
    Entry entry;
  };
  template <class List>
  static auto find(List& entries, std::string_view name) -> decltype(&entries.front().entry) {
    for (auto& e : entries)
      if (e.name == name) return &e.entry;
    return nullptr;
  }
  template <class Entry>
  static Entry& entry(std::vector<Named<Entry>>& entries, const std::string& name) {
    if (Entry* e = find(entries, name)) return *e;
    entries.push_back({name, Entry{}});
    return entries.back().entry;
  }

  std::vector<Named<Axis>> axes_;
  std::vector<Named<Button>> buttons_;
  // Whether any entry answers yes this frame: most look-ups of a frame (the controller's names, the
  // on-screen controls of a desktop, edges between presses) then need not search.
  bool anyAxis_ = false, anyHeld_ = false, anyDown_ = false, anyUp_ = false;
};

/// The runtime's input: the engine registry and the on-screen virtual controls.
struct Input {
  InputRegistry engine;
  InputRegistry onScreen;
  void beginFrame() {
    engine.beginFrame();
    onScreen.beginFrame();
  }
};

}  // namespace tw
