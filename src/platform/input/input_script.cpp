#include "platform/input/input_script.h"

#include <algorithm>
#include <sstream>

#include "platform/core/runtime.h"
#include "platform/scene/scene_loader.h"

namespace tw {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string joined(const std::vector<std::string>& w, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + w[i];
  return out;
}

constexpr double kLongestStep = 60.0;

// A number from -largest to largest; NaN, infinities and anything beyond fail.
float parseNumber(const std::string& where, const std::string& what, const std::string& text,
                  float largest = 1.0e6f) {
  try {
    size_t used = 0;
    const float v = std::stof(text, &used);
    if (used == text.size() && v >= -largest && v <= largest) return v;
  } catch (const std::logic_error&) {
  }
  throw InputScriptError(where + "expected " + what + ", found \"" + text + "\"");
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& origin) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    const std::string where = origin + ":" + std::to_string(number) + ": ";
    InputEvent ev;
    try {
      size_t used = 0;
      const long long frame = std::stoll(w[0], &used);
      if (used != w[0].size() || frame < 0) throw std::invalid_argument(w[0]);
      ev.frame = static_cast<uint64_t>(frame);
    } catch (const std::logic_error&) {
      throw InputScriptError(where + "expected a frame number, found \"" + w[0] + "\"");
    }
    if (w.size() == 2 && w[1] == "reset") {
      ev.verb = InputEvent::Verb::Reset;
      script.events_.push_back(std::move(ev));
      continue;
    }
    if (w.size() < 3) throw InputScriptError(where + "expected FRAME VERB ARGS");
    const std::string& verb = w[1];
    size_t end = w.size();
    auto takeSource = [&] {
      if (w.back() == "onscreen")
        ev.source = InputEvent::Source::OnScreen, --end;
      else if (w.back() == "joystick")
        ev.source = InputEvent::Source::Joystick, --end;
    };
    if (verb == "axis") {
      ev.verb = InputEvent::Verb::Axis;
      takeSource();
      if (end != 4) throw InputScriptError(where + "expected FRAME axis NAME VALUE [onscreen|joystick]");
      ev.name = w[2];
      ev.value = parseNumber(where, "an axis value from -1 to 1", w[3], 1.0f);
    } else if (verb == "press" || verb == "release") {
      ev.verb = verb == "press" ? InputEvent::Verb::Press : InputEvent::Verb::Release;
      takeSource();
      if (end != 3) throw InputScriptError(where + "expected FRAME " + verb + " NAME [onscreen|joystick]");
      ev.name = w[2];
    } else if (verb == "click") {
      ev.verb = InputEvent::Verb::Click;
      ev.name = joined(w, 2, w.size());
    } else if (verb == "host") {
      ev.verb = InputEvent::Verb::Host;
      ev.name = w[2];
      ev.argument = joined(w, 3, w.size());
    } else if (verb == "pointer") {
      ev.verb = InputEvent::Verb::Pointer;
      const std::string& action = w[2];
      const bool up = action == "up";
      if ((action != "down" && action != "move" && !up) || w.size() != (up ? 4u : 6u))
        throw InputScriptError(where + "expected FRAME pointer down|move ID X Y, or FRAME pointer up ID");
      ev.pointerAction = up                 ? InputEvent::PointerAction::Up
                         : action == "down" ? InputEvent::PointerAction::Down
                                            : InputEvent::PointerAction::Move;
      ev.pointer = static_cast<long>(parseNumber(where, "a pointer id", w[3], 1000.0f));
      if (!up) {
        ev.x = parseNumber(where, "a canvas x", w[4]);
        ev.y = parseNumber(where, "a canvas y", w[5]);
      }
    } else if (verb == "step") {
      if (w.size() != 3) throw InputScriptError(where + "expected FRAME step SECONDS");
      double seconds = -1.0;
      try {
        size_t used = 0;
        seconds = std::stod(w[2], &used);
        if (used != w[2].size()) seconds = -1.0;
      } catch (const std::logic_error&) {
      }
      // A frame of up to a minute: longer ones would only pile up physics steps to drop.
      if (!(seconds >= 0.0 && seconds <= kLongestStep))
        throw InputScriptError(where + "expected FRAME step SECONDS (0 to 60), found \"" + w[2] + "\"");
      script.steps_.emplace_back(ev.frame, seconds);
      continue;
    } else {
      throw InputScriptError(where + "unknown verb \"" + verb +
                             "\" (axis, press, release, click, host, pointer, reset, step)");
    }
    script.events_.push_back(std::move(ev));
  }
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  std::stable_sort(script.steps_.begin(), script.steps_.end());
  return script;
}

InputScript InputScript::load(const std::string& path) {
  std::string text;
  try {
    text = readTextFile(path);
  } catch (const std::exception& e) {
    // The reason (missing, a folder, too large) is in the message.
    throw InputScriptError(e.what());
  }
  return parse(text, path);
}

void InputScript::post(Runtime& rt, uint64_t frame) {
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) rt.post(events_[next_]);
}

std::optional<double> InputScript::stepOf(uint64_t frame) const {
  auto it = std::lower_bound(steps_.begin(), steps_.end(), std::make_pair(frame, -1.0));
  if (it == steps_.end() || it->first != frame) return std::nullopt;
  return it->second;
}

}  // namespace tw
