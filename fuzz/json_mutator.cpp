// A mutator that knows JSON, for the targets that read JSON files (scenes, maps, settings). Byte-level
// mutation of a JSON file mostly breaks its syntax, so the loaders refuse it at once and their checks
// are never reached; this one parses the input, changes the tree the way hostile data does (numbers to
// their extremes, strings to deep or long text and to names leading elsewhere, lists grown, keys
// dropped, a value moved to another place) and writes it back. Inputs that are not JSON, and one in
// eight of those that are, go to libFuzzer's own byte mutator, so the syntax is probed too.
//
// TW_FUZZ_PLAIN=1 in the environment turns it off (libFuzzer's mutator only), to compare the two.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/scene_loader.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Json = nlohmann::json;

bool plainOnly() {
  static const bool plain = [] {
    const char* v = std::getenv("TW_FUZZ_PLAIN");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  return plain;
}

// Nesting past this is left to the byte mutator: walking and printing the tree recurse.
constexpr int kDeepest = 512;

bool tooDeep(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  return tw::jsonNestingTooDeepAt(text, kDeepest) != std::string_view::npos;
}

// Every value of the tree, parents before their children.
void collect(Json& j, std::vector<Json*>& out) {
  out.push_back(&j);
  if (j.is_array() || j.is_object())
    for (Json& child : j) collect(child, out);
}

Json extremeNumber(std::mt19937& random) {
  static const std::vector<Json> numbers = {
      Json(0),
      Json(-1),
      Json(1),
      Json(2147483647),
      Json(-2147483647 - 1),
      Json(2147483648LL),
      Json(4294967295LL),
      Json(4294967296LL),
      Json(std::numeric_limits<int64_t>::max()),
      Json(std::numeric_limits<uint64_t>::max()),
      Json(1e6),
      Json(1000001.0),
      Json(-1e6),
      Json(1e39),
      Json(-1e39),
      Json(1e-44),
      Json(1e308),
      Json(0.5),
      Json(65536),
      Json(100000000),
  };
  return numbers[random() % numbers.size()];
}

Json hostileText(std::mt19937& random) {
  const size_t depth = 1 + random() % 2000;
  switch (random() % 12) {
    case 0:
      return std::string(depth, '[') + std::string(depth, ']');
    case 1:
      return std::string(1 + random() % 6000, 'a');
    case 2:
      return "../../../../etc/hostname";
    case 3:
      return "/dev/stdin";
    case 4:
      return "";
    case 5:
      return std::string("na\0me", 5);
    case 6:
      return "[1e39, -1e39]";
    case 7:
      return "{\"x\": [" + std::string(depth, '[') + std::string(depth, ']') + "]}";
    case 8:
      return "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";  // base64 of zero tiles
    case 9:
      return "eJxjYBgFo2AUDAIAAQAAAA==";  // a small zlib stream
    case 10:
      return "#ff00ff00";
    default:
      return "a/b";
  }
}

// Changes one value in place; false when nothing was done.
bool mutateValue(Json& j, std::vector<Json*>& all, std::mt19937& random) {
  const unsigned pick = random() % 10;
  if (j.is_number() && pick < 6) {
    j = extremeNumber(random);
    return true;
  }
  if (j.is_string() && pick < 6) {
    j = hostileText(random);
    return true;
  }
  if (j.is_boolean() && pick < 5) {
    j = !j.get<bool>();
    return true;
  }
  if (j.is_array() && !j.empty() && pick < 5) {
    // Grown: one of its elements many times over.
    const Json element = j[random() % j.size()];
    const size_t copies = 1 + random() % (pick < 2 ? 2000 : 8);
    for (size_t i = 0; i < copies; ++i) j.push_back(element);
    return true;
  }
  if (j.is_array() && !j.empty() && pick < 7) {
    j.erase(random() % j.size());
    return true;
  }
  if (j.is_object() && !j.empty() && pick < 6) {
    auto it = j.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(random() % j.size()));
    j.erase(it);
    return true;
  }
  switch (pick % 4) {
    case 0:  // another value of the tree in its place (types mixed, subtrees moved)
      j = *all[random() % all.size()];
      return true;
    case 1:
      j = extremeNumber(random);
      return true;
    case 2:
      j = hostileText(random);
      return true;
    default:
      j = random() % 2 ? Json(nullptr) : Json::array({j});
      return true;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  if (plainOnly()) return LLVMFuzzerMutate(data, size, maxSize);
  std::mt19937 random(seed);
  if (random() % 8 == 0 || tooDeep(data, size)) return LLVMFuzzerMutate(data, size, maxSize);
  Json doc = Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
  const unsigned changes = 1 + random() % 3;
  for (unsigned i = 0; i < changes; ++i) {
    std::vector<Json*> all;
    collect(doc, all);
    mutateValue(*all[random() % all.size()], all, random);
  }
  const std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, text.data(), text.size());
  return text.size();
}
