#include "desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "frame_picker.h"
#include "headless.h"
#include "onscreen_controls.h"
#include "platform/asset_store.h"
#include "platform/builtins.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "sound_bridge.h"

namespace app {
namespace {

// Real time fed to one frame at most: after a stall the game slows down instead of jumping.
constexpr double kMaxFrameSeconds = 0.1;

// Keys and controller controls to actions, from the project's bindings ("Horizontal+" drives an axis).
class DeviceInput {
 public:
  explicit DeviceInput(const tw::ProjectSettings& s) : keys_(s.keyBindings), pads_(s.controllerBindings) {}

  void key(tw::Runtime& rt, SDL_Keycode code, bool down) {
    auto it = keys_.find(SDL_GetKeyName(code));
    if (it != keys_.end()) apply(rt, it->second, down, down ? 1.0f : 0.0f, heldKeys_);
  }
  void padButton(tw::Runtime& rt, SDL_GameControllerButton b, bool down) {
    const char* name = SDL_GameControllerGetStringForButton(b);
    auto it = name ? pads_.find(name) : pads_.end();
    if (it != pads_.end()) apply(rt, it->second, down, down ? 1.0f : 0.0f, heldPad_);
  }
  void padAxis(tw::Runtime& rt, SDL_GameControllerAxis a, int16_t raw) {
    const char* name = SDL_GameControllerGetStringForAxis(a);
    auto it = name ? pads_.find(name) : pads_.end();
    if (it == pads_.end()) return;
    const float v = raw / 32767.0f;
    // Raw axes of the game are -1, 0 or 1: a stick past a third of its travel counts fully.
    rt.input().engine.setAxis(it->second, std::fabs(v) < 0.33f ? 0.0f : (v > 0 ? 1.0f : -1.0f));
  }

 private:
  void apply(tw::Runtime& rt, const std::string& action, bool down, float, std::set<std::string>& held) {
    const char last = action.empty() ? 0 : action.back();
    if (last == '+' || last == '-') {
      const std::string axis = action.substr(0, action.size() - 1);
      if (down)
        held.insert(action);
      else
        held.erase(action);
      rt.input().engine.setAxis(
          axis, (held.count(axis + "+") ? 1.0f : 0.0f) - (held.count(axis + "-") ? 1.0f : 0.0f));
    } else if (down) {
      rt.input().engine.press(action);
    } else {
      rt.input().engine.release(action);
    }
  }
  std::map<std::string, std::string> keys_, pads_;
  std::set<std::string> heldKeys_, heldPad_;
};

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

tw::Vec2 toCanvas(const tw::render::Renderer& r, float x, float y) {
  return r.view().outputToCanvas({x, y});
}

}  // namespace

int runDesktop(Session& session) {
  tw::Runtime& rt = session.runtime();
  const Options& o = session.options();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "trapworlds: no window can be opened (%s); try --headless\n", SDL_GetError());
    return 3;
  }
  Window win;
  win.window = SDL_CreateWindow("Trapworlds", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win.window) {
    std::fprintf(stderr, "trapworlds: no window can be opened (%s); try --headless\n", SDL_GetError());
    SDL_Quit();
    return 3;
  }
  win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  int exitCode = 0;
  {
    tw::render::Renderer renderer(win.renderer, std::filesystem::path(rt.assets().assetsDir()) / "sprites");
    if (!renderer.fontProblem().empty())
      std::fprintf(stderr, "trapworlds: %s\n", renderer.fontProblem().c_str());
    std::string audioLog;
    auto bridge = std::make_shared<SoundBridge>(tw::audio::openSoundOutput(true, &audioLog));
    if (!audioLog.empty()) rt.log().info("sound: " + audioLog);
    rt.addService<tw::AudioOutput>(bridge);
    DeviceInput devices(rt.settings());
    OnScreenControls controls;
    bool debug = o.debugOverlay, running = true;
    tw::DrawList list;
    uint64_t last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double frameSeconds = 0.0;
    const bool scripted = o.frames.has_value() || !o.inputFile.empty();
    for (uint64_t frame = 0; running && (!o.frames || frame < *o.frames); ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT:
            running = false;
            break;
          case SDL_KEYDOWN:
          case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11) {
              const bool full = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
              SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (down && e.key.keysym.sym == SDLK_F3) {
              debug = !debug;
            } else if (down && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) {
              tw::UiSystem::clickByName(rt, "Pause Button");
            } else if (!e.key.repeat) {
              devices.key(rt, e.key.keysym.sym, down);
            }
            break;
          }
          case SDL_CONTROLLERDEVICEADDED:
            SDL_GameControllerOpen(e.cdevice.which);
            break;
          case SDL_CONTROLLERBUTTONDOWN:
          case SDL_CONTROLLERBUTTONUP:
            devices.padButton(rt, static_cast<SDL_GameControllerButton>(e.cbutton.button),
                              e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
          case SDL_CONTROLLERAXISMOTION:
            devices.padAxis(rt, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
              const tw::Vec2 p =
                  toCanvas(renderer, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
              controls.pointerDown(rt, -1, p.x, p.y);
            }
            break;
          case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
              const tw::Vec2 p =
                  toCanvas(renderer, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
              controls.pointerMove(rt, -1, p.x, p.y);
            }
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) controls.pointerUp(rt, -1);
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION: {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(win.renderer, &w, &h);
            const tw::Vec2 p =
                toCanvas(renderer, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
            if (e.type == SDL_FINGERDOWN)
              controls.pointerDown(rt, static_cast<long>(e.tfinger.fingerId), p.x, p.y);
            else
              controls.pointerMove(rt, static_cast<long>(e.tfinger.fingerId), p.x, p.y);
            break;
          }
          case SDL_FINGERUP:
            controls.pointerUp(rt, static_cast<long>(e.tfinger.fingerId));
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
              rt.input().engine.releaseAll();  // keys let go while away must not stay held
            }
            break;
        }
      }
      const uint64_t now = SDL_GetPerformanceCounter();
      // Scripted runs (a frame count or an input script) step a fixed real time, so they replay exactly.
      const double real =
          scripted ? 1.0 / o.fps : std::min(static_cast<double>(now - last) / frequency, kMaxFrameSeconds);
      last = now;
      rt.hooks().present = [&] {
        pickFrames(rt);
        tw::collectFrame(rt, list, debug);
        controls.draw(rt, list);
        if (debug) {
          char line[96];
          std::snprintf(line, sizeof line, "frame %llu  %.2f ms  scale %.2f",
                        static_cast<unsigned long long>(rt.time().frame), frameSeconds * 1000.0,
                        rt.timeScale());
          list.debugLines.insert(list.debugLines.begin(), line);
        }
        renderer.options().debugOverlay = debug;
        renderer.draw(list);
        SDL_RenderPresent(win.renderer);
      };
      const uint64_t workStart = SDL_GetPerformanceCounter();
      session.frame(real);
      frameSeconds = static_cast<double>(SDL_GetPerformanceCounter() - workStart) / frequency;
    }
    rt.hooks().present = nullptr;
    if (!o.screenshotFile.empty()) {
      if (!tw::render::savePng(win.renderer, o.screenshotFile)) exitCode = 4;
    }
    session.writeDump();
    rt.removeService<tw::AudioOutput>();
  }
  SDL_Quit();
  return exitCode;
}

}  // namespace app
