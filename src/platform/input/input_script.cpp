#include "platform/input/input_script.h"

#include <algorithm>
#include <sstream>

#include "platform/core/runtime.h"
#include "platform/present/ui.h"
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

bool isInputVerb(InputEvent::Verb v) {
  return v == InputEvent::Verb::Axis || v == InputEvent::Verb::Press || v == InputEvent::Verb::Release;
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
      try {
        size_t used = 0;
        const double value = std::stod(w[3], &used);
        // An axis reads from -1 to 1; NaN fails the test too.
        if (used != w[3].size() || !(value >= -1.0 && value <= 1.0)) throw std::invalid_argument(w[3]);
        ev.value = static_cast<float>(value);
      } catch (const std::logic_error&) {
        throw InputScriptError(where + "expected an axis value from -1 to 1, found \"" + w[3] + "\"");
      }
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
    } else {
      throw InputScriptError(where + "unknown verb \"" + verb + "\" (axis, press, release, click, host)");
    }
    script.events_.push_back(std::move(ev));
  }
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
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

void InputScript::applyInputs(Runtime& rt, uint64_t frame) {
  for (; nextInput_ < events_.size() && events_[nextInput_].frame <= frame; ++nextInput_) {
    const InputEvent& ev = events_[nextInput_];
    if (!isInputVerb(ev.verb)) continue;
    InputRegistry& registry =
        ev.source == InputEvent::Source::OnScreen ? rt.input().onScreen : rt.input().engine;
    const std::string name = ev.source == InputEvent::Source::Joystick ? ev.name + "X360" : ev.name;
    if (ev.verb == InputEvent::Verb::Axis)
      registry.setAxis(name, ev.value);
    else if (ev.verb == InputEvent::Verb::Press)
      registry.press(name);
    else
      registry.release(name);
  }
}

void InputScript::applyActions(Runtime& rt, uint64_t frame) {
  for (; nextAction_ < events_.size() && events_[nextAction_].frame <= frame; ++nextAction_) {
    const InputEvent& ev = events_[nextAction_];
    if (ev.verb == InputEvent::Verb::Click) {
      if (!UiSystem::clickByName(rt, ev.name))
        rt.log().error("input script: no button \"" + ev.name + "\" to click");
    } else if (ev.verb == InputEvent::Verb::Host) {
      rt.deliverHostCallback(ev.name, ev.argument);
    }
  }
}

}  // namespace tw
