/*
 * Turns the command-line words into one Options value, or throws UsageError at the first word it
 * cannot accept. parseOptions walks the words once, and each flag that needs a value pulls it from
 * the next word, often through a helper that checks the text before it is stored. Only the Options
 * being built changes, so a refused command line leaves no trace of itself; main then prints the
 * message with usageText and exits with status 2.
 */
#include "options.h"

#include <cmath>
#include <limits>

#include "platform/services/wall_clock.h"

namespace app {
namespace {

// A finite number; "nan", "inf" and numbers beyond a double are refused.
double number(const std::string& flag, const std::string& text) {
  // stod stops quietly at the first character it cannot use, so the count of used characters must
  // match the length: "3x" uses 1 of 2 and is refused. Its exceptions for no number and for out of
  // range are both logic_errors, so every failure ends in the one UsageError below.
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
    if (used == text.size() && std::isfinite(v)) return v;
  } catch (const std::logic_error&) {
  }
  throw UsageError(flag + ": expected a number, found \"" + text + "\"");
}

// Parsed as signed on purpose of the v >= 0 test: an unsigned parse would wrap "-1" to a huge
// count instead of showing it as negative. The largest value accepted is therefore that of a long
// long.
uint64_t whole(const std::string& flag, const std::string& text) {
  try {
    size_t used = 0;
    long long v = std::stoll(text, &used);
    if (used == text.size() && v >= 0) return static_cast<uint64_t>(v);
  } catch (const std::logic_error&) {
  }
  throw UsageError(flag + ": expected a whole number, found \"" + text + "\"");
}

// One side of --size, checked before it is narrowed to an int.
int sizeSide(const std::string& text) {
  const uint64_t v = whole("--size", text);
  // Testing the 64-bit value matters: 4294967360 would become 64 if narrowed to a 32-bit int
  // first, and pass.
  if (v < 64 || v > 8192) throw UsageError("--size: between 64x64 and 8192x8192");
  return static_cast<int>(v);
}

// --safe-area L,T,R,B: four whole numbers of pixels.
void safeArea(const std::string& text, Options& o) {
  // Listed in the order of the text, so the i-th number lands in the i-th side.
  int* sides[] = {&o.insetLeft, &o.insetTop, &o.insetRight, &o.insetBottom};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The last side takes all the remaining text, so a fifth number is caught without a count:
    // "1,2,3,4,5" leaves "4,5" for the bottom, which whole() refuses. Too few commas give npos and
    // the error below.
    const size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) throw UsageError("--safe-area: expected L,T,R,B, found \"" + text + "\"");
    const uint64_t v = whole("--safe-area", text.substr(start, comma - start));
    if (v > 8192) throw UsageError("--safe-area: insets of at most 8192 pixels");
    *sides[i] = static_cast<int>(v);
    start = comma + 1;
  }
}

// An application identifier as a store knows it ("com.example.game"): it goes into store links, so
// only the letters, digits, underscores and dots of a package name pass.
bool isAppId(const std::string& id) {
  // True at the start and after each dot, where only a letter may follow. That refuses a leading
  // dot, a doubled one as in "a..b", and a segment that begins with a digit.
  bool segmentStart = true;
  for (char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
    } else if (segmentStart ? !letter : !(letter || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    } else {
      segmentStart = false;
    }
  }
  // A trailing dot leaves segmentStart true and fails here; a name without a dot, such as "game",
  // fails too.
  return !id.empty() && !segmentStart && id.find('.') != std::string::npos;
}

// A path value: an empty one would silently mean "here" or "the default".
const std::string& path(const std::string& flag, const std::string& text) {
  if (text.empty()) throw UsageError(flag + ": expected a path, found \"\"");
  return text;
}

SceneScript sceneScript(const std::string& text) {
  // The split is at the first '=', so the file name may hold more of them: "Cave=a=b.txt" gives
  // scene "Cave" and file "a=b.txt". Both sides must be non-empty.
  const size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
    throw UsageError("--input-from-scene: expected SCENE=FILE, found \"" + text + "\"");
  return {text.substr(0, eq), text.substr(eq + 1)};
}

PrefArgument pref(const std::string& text) {
  const size_t eq = text.find('=');
  // The colon is searched only after the '=', so a key may contain ':' and a value may contain
  // both signs: "a:b=string:x:y" gives key "a:b", type "string" and value "x:y".
  const size_t colon = eq == std::string::npos ? std::string::npos : text.find(':', eq);
  if (eq == std::string::npos || eq == 0 || colon == std::string::npos)
    throw UsageError("--pref: expected KEY=TYPE:VALUE, found \"" + text + "\"");
  const std::string key = text.substr(0, eq);
  const std::string type = text.substr(eq + 1, colon - eq - 1);
  const std::string value = text.substr(colon + 1);
  // Taken as it stands, so an empty string is a valid value here, unlike for the numeric types.
  if (type == "string") return {key, value};
  if (type == "int") {
    try {
      size_t used = 0;
      long v = std::stol(value, &used);
      // Where long has 64 bits, "2147483648" parses without an exception, and only this range test
      // refuses it; where long has 32 bits, stol throws instead and the same error follows.
      if (used == value.size() && v >= INT32_MIN && v <= INT32_MAX) return {key, static_cast<int32_t>(v)};
    } catch (const std::logic_error&) {
    }
    throw UsageError("--pref " + key + ": not a 32-bit integer: \"" + value + "\"");
  }
  if (type == "float") {
    const double v = number("--pref " + key, value);
    // Compared while still a double: 1e39 is finite there but beyond the largest float, about
    // 3.4e38, and converting it would be undefined behaviour.
    if (std::fabs(v) > std::numeric_limits<float>::max())
      throw UsageError("--pref " + key + ": too large for a 32-bit float: \"" + value + "\"");
    return {key, static_cast<float>(v)};
  }
  throw UsageError("--pref " + key + ": TYPE must be int, float or string, found \"" + type + "\"");
}

}  // namespace

// Flags may come in any order. A repeated flag replaces its earlier value, except --pref and
// --input-from-scene, which add to their lists in the order given. --help does not stop the walk,
// so a bad word after it is still an error.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like and moves i onto it, so the loop's own ++i then
    // reaches the next flag. "--frames --debug" thus hands "--debug" to whole(), which refuses it.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + ": missing value");
      return args[++i];
    };
    if (a == "--headless")
      o.headless = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--scene") {
      o.scene = value();
      // An empty name would silently mean the first scene.
      if (o.scene.empty()) throw UsageError("--scene: expected a scene name, found \"\"");
    } else if (a == "--frames")
      o.frames = whole(a, value());
    else if (a == "--fps") {
      o.fps = number(a, value());
      // At least one frame a second: a frame of more than a second is no longer a frame rate.
      if (!(o.fps >= 1 && o.fps <= 1000)) throw UsageError("--fps: must be from 1 to 1000");
    } else if (a == "--input")
      o.inputFile = path(a, value());
    else if (a == "--input-from-scene")
      o.sceneScripts.push_back(sceneScript(value()));
    else if (a == "--record")
      o.recordFile = path(a, value());
    else if (a == "--data-dir")
      o.dataDir = path(a, value());
    else if (a == "--now") {
      double t = 0;
      // value() has already moved i, so args[i] in the message is the time text and not the flag.
      if (!tw::WallClock::parseIso(value(), t))
        throw UsageError("--now: expected YYYY-MM-DDTHH:MM[:SS], found \"" + args[i] + "\"");
      o.now = t;
    } else if (a == "--pref")
      o.prefs.push_back(pref(value()));
    else if (a == "--host-reward") {
      const std::string& v = value();
      if (v == "accept")
        o.hostReward = RewardAnswer::Accept;
      else if (v == "decline")
        o.hostReward = RewardAnswer::Decline;
      else if (v == "never")
        o.hostReward = RewardAnswer::Never;
      else
        throw UsageError("--host-reward: expected accept, decline or never, found \"" + v + "\"");
    } else if (a == "--dump")
      o.dumpFile = value();
    else if (a == "--screenshot")
      o.screenshotFile = value();
    else if (a == "--screenshot-every") {
      // Two words are consumed here, and the order of the calls fixes the order on the command
      // line: N first, then DIR.
      o.screenshotEvery = whole(a, value());
      o.screenshotDir = value();
      // Zero is refused because wantsPictures and runHeadless read it as no periodic pictures,
      // which would ignore the flag silently.
      if (o.screenshotEvery == 0) throw UsageError("--screenshot-every: N must be at least 1");
    } else if (a == "--log")
      o.logFile = value();
    else if (a == "--seed")
      o.seed = whole(a, value());
    else if (a == "--assets")
      o.assetsDir = value();
    else if (a == "--memory-prefs")
      o.memoryPrefs = true;
    else if (a == "--debug")
      o.debugOverlay = true;
    else if (a == "--size") {
      const std::string& v = value();
      // Split at the first 'x'; in "640x480x2" the height text is "480x2", which whole() refuses.
      const size_t x = v.find('x');
      if (x == std::string::npos) throw UsageError("--size: expected WIDTHxHEIGHT, found \"" + v + "\"");
      o.width = sizeSide(v.substr(0, x));
      o.height = sizeSide(v.substr(x + 1));
    } else if (a == "--safe-area")
      safeArea(value(), o);
    else if (a == "--app-id") {
      o.appId = value();
      if (!isAppId(o.appId))
        throw UsageError("--app-id: expected a package name like com.example.game, found \"" + o.appId +
                         "\"");
    } else if (a == "--platform") {
      o.platform = value();
      if (o.platform != "desktop" && o.platform != "android")
        throw UsageError("--platform: expected desktop or android, found \"" + o.platform + "\"");
    } else if (a == "--dpi") {
      o.dpi = number(a, value());
      if (!(o.dpi >= 0 && o.dpi <= 2000)) throw UsageError("--dpi: must be from 0 to 2000");
    } else
      throw UsageError("unknown argument \"" + a + "\" (see --help)");
  }
  return o;
}

// main prints this to stdout for --help and to stderr after a usage error, adding no newline of
// its own, so the text must end with one. It is written by hand: a flag added to parseOptions
// needs its entry here as well.
const char* usageText() {
  return "usage: trapworlds [--headless] [--scene NAME] [--frames N] [--fps F] [--input FILE]\n"
         "                  [--data-dir DIR] [--now YYYY-MM-DDTHH:MM[:SS]] [--pref KEY=TYPE:VALUE]...\n"
         "                  [--host-reward accept|decline|never] [--dump FILE] [--screenshot FILE.png]\n"
         "                  [--screenshot-every N DIR] [--log FILE] [--seed N] [--assets DIR]\n"
         "                  [--memory-prefs] [--debug] [--size WxH] [--safe-area L,T,R,B] [--dpi N]\n"
         "                  [--platform desktop|android] [--app-id ID] [--record FILE]\n"
         "                  [--input-from-scene SCENE=FILE]...\n"
         "Without --headless a window opens (keys: arrows/WASD move and crouch, Space/Z/Up jump,\n"
         "Shift/X dash, C fire, V invincibility, B shield, Enter submit, Escape pause, F11 fullscreen,\n"
         "F3 debug overlay).\n"
         "--record FILE writes the session as an input script that --input replays to the same frames.\n"
         "--input-from-scene SCENE=FILE (repeatable) plays FILE from the frame SCENE first runs, its frame\n"
         "numbers counted from there: a whole game played as the proofs of its parts.\n"
         "--safe-area gives the display's insets in pixels (a notch, rounded corners): on-screen controls\n"
         "and panels keep inside them. --dpi N gives the display's pixels per inch: buttons are then at\n"
         "least 9 mm across. A replay needs the --size, --safe-area and --dpi of its recording.\n"
         "--platform android plays as the phone does (the touch controls out from the start).\n";
}

}  // namespace app
