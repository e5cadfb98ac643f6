/*
 * Forms per-scene preference keys in one pass over the name.
 */
#include "common/saved_keys.h"

namespace game::keys {

std::string sceneKey(std::string_view sceneName, std::string_view suffix) {
  std::string key;
  // An upper bound, since skipped spaces only shorten the key.
  key.reserve(sceneName.size() + suffix.size());
  for (char c : sceneName)
    if (c != ' ') key.push_back(c);
  key.append(suffix);
  return key;
}

}  // namespace game::keys
