#include "sdl_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace app {

std::string sdlModulePath() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw SdlModuleError(std::string("cannot find the executable's folder: ") + error.message());
  return (exe.parent_path() / kSdlModuleFile).string();
}

namespace {

const SdlParts& openModule() {
  const std::string path = sdlModulePath();
  // The path is absolute, so the loader searches nowhere else. Never closed: SDL keeps threads and
  // exit handlers of its own.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw SdlModuleError(std::string("cannot load ") + dlerror());
  using Entry = const SdlParts* (*)(int);
  void* entry = dlsym(module, kSdlPartsEntry);
  if (!entry) throw SdlModuleError(path + ": not the game's SDL module (no " + kSdlPartsEntry + ")");
  const SdlParts* parts = reinterpret_cast<Entry>(entry)(kSdlPartsVersion);
  if (!parts) throw SdlModuleError(path + ": from another build of the game; rebuild it");
  return *parts;
}

}  // namespace

const SdlParts& loadSdlParts() {
  static const SdlParts& parts = openModule();
  return parts;
}

}  // namespace app
