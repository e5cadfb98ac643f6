/*
 * Reads a world's number from a fixed place in its scene name.
 */
#include "common/vocabulary.h"

namespace game {

std::optional<int> worldNumber(std::string_view sceneName) {
  // Keeps indexes 6 and 7 in range; longer names pass, their tail ignored.
  if (sceneName.size() < 8) return std::nullopt;
  const char tens = sceneName[6];
  const char ones = sceneName[7];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
  return (tens - '0') * 10 + (ones - '0');
}

}  // namespace game
