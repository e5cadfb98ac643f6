/*
 * Turns a name from a data file into the path of a regular file inside the assets folder, or
 * throws SceneError. The name passes three gates in order: its text is checked, it is joined to
 * the base and compared with the root, and then the disk is asked. The first two work on text
 * alone, so a refused name causes no file access.
 */
#include "platform/scene/asset_paths.h"

#include <filesystem>

#include "platform/scene/scene_error.h"

namespace tw {

namespace {

namespace fs = std::filesystem;

// The longest file name (one part of a path) the file systems we run on accept.
constexpr size_t kLongestPart = 255;
constexpr size_t kLongestName = 1024;

std::string inQuotes(const std::string& s) {
  // A name in a message is cut short: a hostile one may be megabytes long.
  constexpr size_t kShown = 120;
  return "\"" + (s.size() > kShown ? s.substr(0, kShown) + "..." : s) + "\"";
}

// Returns the first fault found. The empty test must come first because front() needs a character.
// Parts such as ".." pass here: inside() judges where they lead.
std::optional<std::string> commonFault(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kLongestName) return "a name longer than " + std::to_string(kLongestName) + " characters";
  if (name.find('\0') != std::string::npos) return "a name holding a NUL character";
  if (name.find('\\') != std::string::npos) return "a name holding a backslash (folders are written with /)";
  if (name.front() == '/') return "an absolute path (names count from the assets folder)";
  size_t start = 0;
  // Steps through the parts between slashes. For "a/b" start goes 0, 2, 4 and the loop ends; a
  // closing slash merely adds an empty part.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (end - start > kLongestPart)
      return "a file name longer than " + std::to_string(kLongestPart) + " characters";
    start = end + 1;
  }
  return std::nullopt;
}

// `name` joined to `base`, when it stays inside `root`.
std::optional<fs::path> inside(const std::string& root, const std::string& base, const std::string& name) {
  fs::path top = fs::path(root).lexically_normal();
  // A root written with a closing slash has an empty last part; dropping it makes "assets/"
  // compare like "assets".
  if (!top.has_filename()) top = top.parent_path();
  const fs::path file = (fs::path(base) / name).lexically_normal();
  const fs::path rel = file.lexically_relative(top);
  // With root "assets" and base "assets/maps", "../a.png" becomes "assets/a.png" and is accepted,
  // while "../../a.png" becomes "a.png", whose relative path starts with "..". A result of "." is
  // the root folder itself.
  if (rel.empty() || *rel.begin() == ".." || rel == ".") return std::nullopt;
  return file;
}

std::optional<std::string> resolve(const std::string& root, const std::string& base, const std::string& name,
                                   const std::string& where, const std::string& what, bool optional) {
  const std::string at = where + ": " + what + " " + inQuotes(name);
  if (const std::optional<std::string> fault = relativeNameFault(name))
    throw SceneError(at + ": not allowed: " + *fault);
  const std::optional<fs::path> file = inside(root, base, name);
  if (!file) throw SceneError(at + ": not allowed: it leads outside the assets folder");
  std::error_code ec;
  const fs::file_status status = fs::status(*file, ec);
  // Any error from the status query counts as a missing file, so an optional file that cannot be
  // examined gives nullopt too.
  if (ec || !fs::exists(status)) {
    if (optional) return std::nullopt;
    throw SceneError(at + ": no such file " + file->string());
  }
  // A folder, a FIFO or a device would block or never end.
  if (!fs::is_regular_file(status)) throw SceneError(at + ": " + file->string() + " is not a regular file");
  return file->string();
}

}  // namespace

std::optional<std::string> plainNameFault(const std::string& name) {
  if (std::optional<std::string> fault = commonFault(name)) return fault;
  if (name.find('/') != std::string::npos) return "a name holding / (a plain name has no folders)";
  if (name == "." || name == "..") return "a name that is a folder";
  return std::nullopt;
}

std::optional<std::string> relativeNameFault(const std::string& name) {
  return commonFault(name);
}

std::string resolveAssetFile(const std::string& root, const std::string& base, const std::string& name,
                             const std::string& where, const std::string& what) {
  // Dereferencing is sound because resolve returns nullopt only when its last argument is true.
  return *resolve(root, base, name, where, what, false);
}

// A folder or device at that path still throws, as being optional excuses absence alone.
std::optional<std::string> findAssetFile(const std::string& root, const std::string& base,
                                         const std::string& name, const std::string& where,
                                         const std::string& what) {
  return resolve(root, base, name, where, what, true);
}

}  // namespace tw
