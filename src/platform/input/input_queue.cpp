#include "platform/input/input_queue.h"

#include "platform/core/runtime.h"
#include "platform/input/script_recorder.h"
#include "platform/present/ui.h"

namespace tw {
namespace {

/// A key or controller pressed (a button, or an axis pushed away from rest): not a touch player.
bool putsTouchControlsAside(const InputEvent& e) {
  if (e.source == InputEvent::Source::OnScreen) return false;
  return e.verb == InputEvent::Verb::Press || (e.verb == InputEvent::Verb::Axis && e.value != 0.0f);
}

}  // namespace

void InputQueue::drain(Runtime& rt) {
  if (pending_.empty()) return;
  // Events that game code posts while these run belong to the next frame.
  handling_.swap(pending_);
  for (const InputEvent& event : handling_) {
    if (record_) record_->event(event, rt.time().frame);
    handle(rt, event);
  }
  handling_.clear();
  if (record_) record_->flush();
}

void InputQueue::handle(Runtime& rt, const InputEvent& e) {
  using Verb = InputEvent::Verb;
  InputRegistry& registry =
      e.source == InputEvent::Source::OnScreen ? rt.input().onScreen : rt.input().engine;
  const std::string& name = e.name;
  if (putsTouchControlsAside(e)) controls_.deviceUsed();
  switch (e.verb) {
    case Verb::Axis:
      registry.setAxis(e.source == InputEvent::Source::Joystick ? name + "X360" : name, e.value);
      break;
    case Verb::Press:
      registry.press(e.source == InputEvent::Source::Joystick ? name + "X360" : name);
      break;
    case Verb::Release:
      registry.release(e.source == InputEvent::Source::Joystick ? name + "X360" : name);
      break;
    case Verb::Reset:
      rt.input().engine.releaseAll();
      break;
    case Verb::Click:
      if (UiSystem::clickByName(rt, name)) break;
      if (e.origin.empty())
        rt.log().error("input script: no button \"" + name + "\" to click");
      else
        rt.log().info(e.origin + ": no button \"" + name + "\" to click");
      break;
    case Verb::Host:
      rt.deliverHostCallback(name, e.argument);
      break;
    case Verb::Pointer:
      switch (e.pointerAction) {
        case InputEvent::PointerAction::Down:
          controls_.pointerDown(rt, e.pointer, e.x, e.y);
          break;
        case InputEvent::PointerAction::Move:
          controls_.pointerMove(rt, e.pointer, e.x, e.y);
          break;
        case InputEvent::PointerAction::Up:
          controls_.pointerUp(rt, e.pointer);
          break;
      }
      break;
  }
}

}  // namespace tw
