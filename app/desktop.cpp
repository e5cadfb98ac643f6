#include "desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "background_start.h"
#include "phone_events.h"
#include "platform/core/builtins.h"
#include "platform/present/rendering.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/scene_error.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "sound_bridge.h"

namespace app {
namespace {

// Real time fed to one frame at most: after a stall the game slows down instead of jumping.
constexpr double kMaxFrameSeconds = 0.1;

// Keys and controller controls to actions, from the project's bindings ("Horizontal+" drives an axis),
// posted to the runtime's input queue.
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
    const float value = std::fabs(v) < 0.33f ? 0.0f : (v > 0 ? 1.0f : -1.0f);
    // Motion inside a zone is not news: only changes reach the queue (and a recording).
    auto [last, fresh] = padAxes_.try_emplace(it->second, value);
    if (!fresh && last->second == value) return;
    last->second = value;
    rt.post(tw::InputEvent::axis(it->second, value));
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
      rt.post(tw::InputEvent::axis(
          axis, (held.count(axis + "+") ? 1.0f : 0.0f) - (held.count(axis + "-") ? 1.0f : 0.0f)));
    } else if (down) {
      rt.post(tw::InputEvent::press(action));
    } else {
      rt.post(tw::InputEvent::release(action));
    }
  }
  std::map<std::string, std::string> keys_, pads_;
  std::map<std::string, float> padAxes_;
  std::set<std::string> heldKeys_, heldPad_;
};

// SDL with the window and its renderer, all closed again when it goes.
struct Window {
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_Quit();
  }

  /// Starts SDL (controllers come after the first frame: see DesktopLoop::openControllers); on
  /// failure, what went wrong.
  std::optional<std::string> startSdl() {
    sdlStarted = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!sdlStarted) return std::string(SDL_GetError());
    return std::nullopt;
  }

  /// Opens the window with its renderer once SDL runs; on failure, what went wrong.
  std::optional<std::string> open(const Options& o) {
    window = SDL_CreateWindow("Trapworlds", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return std::string(SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return std::nullopt;
  }
};

void reportNoWindow(const std::string& why) {
  std::fprintf(stderr, "trapworlds: no window can be opened (%s); try --headless\n", why.c_str());
}

// One window's play: events in, frames out. It is the run's front-end while the window is open: sound,
// links and presenting are its own, the host and clips those of every run.
class DesktopLoop : public tw::FrontEnd {
 public:
  DesktopLoop(Session& session, Window& win, std::map<std::string, tw::art::PixelArt> sprites,
              tw::render::TextFont font)
      : session_(session),
        rt_(session.runtime()),
        win_(win),
        renderer_(win.renderer, std::move(sprites), std::move(font)),
        devices_(rt_.settings()),
        phone_(
            rt_, [this](float x, float y) { return toCanvas(x, y); },
            [this] {
              int w = 0, h = 0;
              SDL_GetRendererOutputSize(win_.renderer, &w, &h);
              return tw::Vec2{static_cast<float>(w), static_cast<float>(h)};
            }),
        debug_(session.options().debugOverlay) {
    if (!renderer_.fontProblem().empty())
      std::fprintf(stderr, "trapworlds: %s\n", renderer_.fontProblem().c_str());
    RunFrontEnd& run = session.frontEnd();
    sound_ =
        std::make_unique<SoundBridge>([&run](const tw::AudioClip& clip) { return run.renderClip(clip); });
    rt_.setFrontEnd(this);
  }
  ~DesktopLoop() override { rt_.setFrontEnd(&session_.frontEnd()); }

  tw::HostBridge* host() override { return session_.frontEnd().host(); }
  tw::AudioOutput* audio() override { return sound_.get(); }
  bool openLink(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
  std::unique_ptr<tw::AudioClip> loadClip(const std::string& name) override {
    return session_.frontEnd().loadClip(name);
  }
  void present(tw::Runtime&) override { draw(); }

  /// Plays until the window closes or the frames asked for have run.
  void run() {
    const Options& o = session_.options();
    // Scripted runs (a frame count or an input script) step a fixed real time, so they replay exactly.
    const bool scripted = o.frames.has_value() || !o.inputFile.empty() || !o.sceneScripts.empty();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    for (uint64_t frame = 0; running_ && !rt_.app().quitRequested() && (!o.frames || frame < *o.frames);
         ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) handle(e);
      int outW = 0, outH = 0;
      // The canvas follows the window's shape; a minimised one keeps the last.
      if (SDL_GetRendererOutputSize(win_.renderer, &outW, &outH) == 0 && outW > 0 && outH > 0)
        session_.showOn(outW, outH);
      const uint64_t now = SDL_GetPerformanceCounter();
      const double real =
          scripted ? 1.0 / o.fps : std::min(static_cast<double>(now - last) / frequency, kMaxFrameSeconds);
      // Whatever the frame is given is what a recording writes down and its replay reads back.
      last = now;
      session_.frame(real);
      frameSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      if (frame == 0) {
        // For the start-up benchmark (bench/startup_times.py): the first frame is on the screen now.
        if (std::getenv("TRAPWORLDS_MARK_FIRST_FRAME")) std::fputs("first frame shown\n", stderr);
        openSound();
        openControllers();
        // The first frame made only the textures it showed: the rest now, before play needs them.
        renderer_.makeAllTextures();
      }
    }
  }

 private:
  // After the first frame is shown: opening a device (or finding there is none) takes longer than
  // drawing it. What the first frame asked to play starts now.
  void openSound() {
    std::string audioLog;
    sound_->attach(tw::audio::openSoundOutput(true, &audioLog));
    // The window's own report goes to the terminal, not the game's log: the dump stays the same.
    if (!audioLog.empty()) std::fprintf(stderr, "trapworlds: sound: %s", audioLog.c_str());
  }

  // After the first frame is shown as well: starting SDL's controllers (its table of known pads, the
  // search for devices) is some 2 ms the first frame need not wait for. Pads already plugged in are
  // announced to the next frame's events, which open them.
  void openControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      std::fprintf(stderr, "trapworlds: no game controllers: %s\n", SDL_GetError());
  }

  void handle(const SDL_Event& e) {
    if (phone_.handle(e, sound_->attached() ? &sound_->output() : nullptr)) return;
    switch (e.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key(e.key, e.type == SDL_KEYDOWN);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        SDL_GameControllerOpen(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        devices_.padButton(rt_, static_cast<SDL_GameControllerButton>(e.cbutton.button),
                           e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        devices_.padAxis(rt_, static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
        mouse(e);
        break;
    }
  }

  void key(const SDL_KeyboardEvent& k, bool down) {
    if (k.repeat) return;
    if (down && k.keysym.sym == SDLK_F11) {
      const bool full = SDL_GetWindowFlags(win_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(win_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (down && k.keysym.sym == SDLK_F3) {
      debug_ = !debug_;
    } else if (down && k.keysym.sym == SDLK_F5) {
      reloadScene();
    } else {
      devices_.key(rt_, k.keysym.sym, down);
    }
  }

  void reloadScene() { session_.reloadScene(); }

  void mouse(const SDL_Event& e) {
    // Touches also arrive as mouse events; they are handled as fingers.
    if (e.type == SDL_MOUSEMOTION) {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      // Only a held button steers: free mouse motion is not news for the game (nor a recording).
      if (!(e.motion.state & SDL_BUTTON_LMASK)) return;
      const tw::Vec2 p = toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      pointer(Action::Move, -1, p);
      return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID) return;
    if (e.type == SDL_MOUSEBUTTONUP) {
      pointer(Action::Up, -1, {});
      return;
    }
    const tw::Vec2 p = toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    pointer(Action::Down, -1, p);
  }

  using Action = tw::InputEvent::PointerAction;
  void pointer(Action action, long id, tw::Vec2 p) {
    rt_.post(tw::InputEvent::pointerEvent(action, id, p.x, p.y));
  }

  tw::Vec2 toCanvas(float x, float y) const { return renderer_.view().outputToCanvas({x, y}); }

  void draw() {
    tw::collectFrame(rt_, list_, debug_);
    rt_.inputQueue().controls().draw(rt_, list_);
    if (debug_) {
      char line[96];
      std::snprintf(line, sizeof line, "frame %llu  %.2f ms  scale %.2f",
                    static_cast<unsigned long long>(rt_.time().frame), frameSeconds_ * 1000.0,
                    rt_.timeScale());
      list_.debugLines.insert(list_.debugLines.begin(), line);
    }
    renderer_.options().debugOverlay = debug_;
    renderer_.draw(list_);
    SDL_RenderPresent(win_.renderer);
  }

  Session& session_;
  tw::Runtime& rt_;
  Window& win_;
  tw::render::Renderer renderer_;
  DeviceInput devices_;
  PhoneEvents phone_;
  std::unique_ptr<SoundBridge> sound_;
  tw::DrawList list_;
  bool debug_ = false;
  bool running_ = true;
  double frameSeconds_ = 0.0;  // the last frame's own work, for the overlay
};

// The window's play once it is open and the session made.
int play(Session& session, Window& win, std::map<std::string, tw::art::PixelArt> sprites,
         tw::render::TextFont font) {
  const Options& o = session.options();
  DesktopLoop loop(session, win, std::move(sprites), std::move(font));
  loop.run();
  const int exitCode =
      !o.screenshotFile.empty() && !tw::render::savePng(win.renderer, o.screenshotFile) ? 4 : 0;
  session.writeDump();
  return exitCode;
}

std::filesystem::path spriteFolder(const Options& o) {
  return std::filesystem::path(assetsFolder(o)) / "sprites";
}

}  // namespace

int runDesktop(Session& session) {
  Window win;
  std::optional<std::string> fault = win.startSdl();
  if (!fault) fault = win.open(session.options());
  if (fault) {
    reportNoWindow(*fault);
    return 3;
  }
  return play(session, win, tw::art::loadSpriteFolder(spriteFolder(session.options())),
              tw::render::TextFont());
}

int runDesktop(const Options& o, const SessionMaker& makeSession) {
  std::unique_ptr<Session> made;  // outlives the window, as a session made before it would
  Window win;
  std::optional<std::string> fault = win.startSdl();
  // The session (the first scene, the preferences), the sprites and the text font are read while SDL opens
  // the window and its renderer: that is mostly the video driver starting, on this thread. Not during SDL's
  // own start: that ran a third slower beside them, more than they take.
  auto session = startInBackground(makeSession);
  auto sprites = startInBackground([folder = spriteFolder(o)] { return tw::art::loadSpriteFolder(folder); });
  auto font = startInBackground([] { return tw::render::TextFont(); });
  if (!fault) fault = win.open(o);
  // Bad scene data is reported before a window that could not open, as when the session came first.
  made = session.get();
  if (fault) {
    reportNoWindow(*fault);
    return 3;
  }
  return play(*made, win, sprites.get(), font.get());
}

}  // namespace app
