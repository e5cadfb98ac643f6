/*
 * Builds the typed reads on the virtual get(), so a store supplies only raw values; a key of
 * another type is treated like an absent one.
 */
#include "platform/services/preferences.h"

namespace tw {

int32_t Preferences::getInt(const std::string& key, int32_t def) const {
  auto v = get(key);
  if (v && std::holds_alternative<int32_t>(*v)) return std::get<int32_t>(*v);
  return def;
}

float Preferences::getFloat(const std::string& key, float def) const {
  auto v = get(key);
  // No conversion is made: a key holding the int 3 answers def here, not 3.0.
  if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
  return def;
}

std::string Preferences::getString(const std::string& key, const std::string& def) const {
  auto v = get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return def;
}

bool Preferences::hasKey(const std::string& key) const {
  return get(key).has_value();
}

}  // namespace tw
