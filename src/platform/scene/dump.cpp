/*
 * Writes the state of a running game as JSON text to a file. dumpRuntime gathers the clock,
 * objects, preferences and log, calling dumpObject for each object visited, and dumpText turns the
 * result into text. writeDumpFile puts that text into a temporary file, flushes it and renames it
 * into place, so a failed write leaves an earlier dump at the path as it was.
 */
#include "platform/scene/dump.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/physics/physics2d.h"
#include "platform/scene/scene_loader.h"

namespace tw {
namespace {

Json vec3(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

// A layer without a name is given by its number, so the value may be a string or an integer.
Json layerName(const Runtime& rt, int layer) {
  const std::string& name = rt.settings().layerName(layer);
  return name.empty() ? Json(layer) : Json(name);
}

// The type stands beside the value so that an int 1 and a float 1 stay distinct for a reader.
Json preferenceValue(const PrefValue& v) {
  if (std::holds_alternative<int32_t>(v)) return {{"type", "int"}, {"value", std::get<int32_t>(v)}};
  if (std::holds_alternative<float>(v)) return {{"type", "float"}, {"value", std::get<float>(v)}};
  return {{"type", "string"}, {"value", std::get<std::string>(v)}};
}

}  // namespace

Json dumpObject(GameObject& o) {
  PathSaveContext refs;
  Json j;
  j["path"] = o.path();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = layerName(Runtime::of(o.runtime()), o.layer());
  j["active"] = o.activeSelf();
  j["position"] = vec3(o.position());
  j["rotation"] = o.rotation();
  j["scale"] = vec3(o.localScale());
  if (RigidBody2D* rb = o.getComponent<RigidBody2D>()) {
    const Vec2 v = rb->velocity();
    j["velocity"] = Json::array({v.x, v.y});
  }
  Json components = Json::array();
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    Json fields = Json::object();
    // Indexing by name creates the entry that save then fills; a field without a save function is
    // left out.
    for (const FieldInfo& f : c->type().fields)
      if (f.save) f.save(*c, refs, fields[f.name]);
    components.push_back(
        {{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
  }
  j["components"] = std::move(components);
  return j;
}

Json dumpRuntime(Runtime& rt) {
  Json j;
  const Time& t = rt.time();
  j["frame"] = t.frame;
  j["scene"] = rt.activeScene();
  j["timeScale"] = t.timeScale;
  j["realTime"] = t.realTime;
  j["gameTime"] = t.gameTime;
  j["localTime"] = rt.wallClock().localEpochSeconds();
  Json objects = Json::array();
  rt.forEachObject([&](GameObject& o) { objects.push_back(dumpObject(o)); });
  j["objects"] = std::move(objects);
  Json prefs = Json::object();
  for (const auto& [key, value] : rt.preferences().all()) prefs[key] = preferenceValue(value);
  j["preferences"] = std::move(prefs);
  Json log = Json::array();
  for (const LogEntry& e : rt.log().entries())
    log.push_back(
        {{"frame", e.frame}, {"level", e.level == LogLevel::Error ? "error" : "info"}, {"text", e.text}});
  j["log"] = std::move(log);
  // The log keeps its newest lines: this many older ones went before the dump was taken.
  j["logDropped"] = rt.log().droppedLines();
  return j;
}

std::string dumpText(const Json& document) {
  // Invalid UTF-8 in a name or log line becomes a replacement character; the default handler would
  // throw and lose the whole dump.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

namespace {

[[noreturn]] void failWrite(const std::string& path, const std::string& why) {
  throw std::runtime_error(path + ": cannot write the dump: " + why);
}

// Writes every byte and flushes it to the disk; false with errno set on failure.
bool writeAll(std::FILE* file, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return false;
  if (std::fflush(file) != 0) return false;
  // The order matters: fflush hands the stdio buffer to the system, and fsync can only push to
  // disk what the system already has.
  return ::fsync(fileno(file)) == 0;
}

// The temporary file, made anew: whatever stands at its name (a file left by a run that died, a link
// planted there) is taken away, never written through.
std::FILE* createFresh(const std::string& name) {
  // O_EXCL makes the open fail if anything has this name, even a link. The old entry is then
  // unlinked and the open tried once more; a second failure gives null.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST && ::unlink(name.c_str()) == 0)
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  // When fdopen fails it has not taken over the descriptor, so it must be closed here.
  if (!file) ::close(fd);
  return file;
}

}  // namespace

void writeDumpFile(Runtime& rt, const std::string& path) {
  // Built before anything is opened: a failure while building leaves no file behind.
  const std::string text = dumpText(dumpRuntime(rt));
  // Kept beside the target so the rename stays within one folder and can replace the old dump in a
  // single step.
  const std::string temporary = path + ".writing";
  std::FILE* file = createFresh(temporary);
  if (!file) failWrite(path, std::string("cannot create ") + temporary + ": " + std::strerror(errno));
  const bool written = writeAll(file, text);
  // Saved at once, because fclose may overwrite errno.
  const int writeErrno = errno;
  // fclose stands first so that the file is closed even after a failed write. It can fail itself,
  // in which case written is true and errno is the one to report.
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    failWrite(path, std::strerror(written ? errno : writeErrno));
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    failWrite(path, ec.message());
  }
}

}  // namespace tw
