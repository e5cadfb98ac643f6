/*
 * Converts field values to and from JSON, one codec per field type, and copies values directly
 * where a field needs no JSON step. A load checks the JSON's kind, then its range or name, and
 * then assigns; a misfit is thrown as FieldError with the offending value quoted. Sprites, clips,
 * layer names and object references are looked up through the LoadContext, and object references
 * are written through the SaveContext. The copy functions repeat the tests of the loads and answer
 * false instead of throwing, so a limit changed in one has to change in the other.
 */
#include "platform/scene/field_codec.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/core/object.h"
#include "platform/scene/asset_paths.h"
#include "platform/scene/json.h"

namespace tw {

// The caller works out `ok` first and converts or indexes `j` after this returns, so a wrong kind
// of value surfaces as a FieldError rather than as the library's own exception.
void requireType(const Json& j, bool ok, const char* expected) {
  if (!ok) throw FieldError(std::string("expected ") + expected + ", found " + quoteForMessage(j));
}

std::string quoteForMessage(const Json& value) {
  constexpr size_t kLongest = 120;
  // The replace handler matters here: by default dump throws on bytes that are not UTF-8, and that
  // would hide the error being reported.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

namespace {

// False for NaN as well.
bool inSceneRange(double v) {
  return std::fabs(v) <= kLargestSceneNumber;
}

}  // namespace

float sceneFloat(const Json& j) {
  requireType(j, j.is_number(), "a number");
  const double v = j.get<double>();
  // Tested as a double, before narrowing: 1000000.01 is refused, although as a float it would
  // round to exactly 1000000.
  if (!inSceneRange(v))
    throw FieldError("number out of range: " + quoteForMessage(j) + " (at most 1e6 either way)");
  return static_cast<float>(v);
}

int32_t sceneInt(const Json& j) {
  requireType(j, j.is_number_integer(), "an integer");
  // The library keeps unsigned and signed integers apart, so each is compared in its own type.
  // Read as int64_t, the unsigned 18446744073709551615 would turn into -1 and pass.
  const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t{INT32_MAX}
                                           : j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX;
  if (!fits) throw FieldError("integer out of range: " + quoteForMessage(j) + " (a 32-bit integer)");
  return static_cast<int32_t>(j.get<int64_t>());
}

size_t listLength(const Json& j) {
  requireType(j, j.is_array(), "a list");
  return j.size();
}

// Does no bounds check: `index` must be below what listLength returned for the same list.
const Json& listItem(const Json& j, size_t index) {
  return j[index];
}

void makeList(Json& out) {
  out = Json::array();
}

// The reference points into the list's own storage, which the next append may move, so an item is
// written before another is added.
Json& appendItem(Json& out) {
  out.push_back(nullptr);
  return out.back();
}

void saveNumber(int64_t v, Json& out) {
  out = v;
}

// A separate overload from the signed one, so that counts above INT64_MAX stay positive.
void saveNumber(uint64_t v, Json& out) {
  out = v;
}

void saveNumber(double v, Json& out) {
  out = v;
}

namespace {

// Sprite and clip names become file names beside the other sprites and sounds: plain names only.
void requirePlainName(const Json& j, const char* kind) {
  // `j` must already be known to be a string; both callers check that first.
  if (const std::optional<std::string> fault = plainNameFault(j.get<std::string>()))
    throw FieldError(std::string("not a ") + kind + " name: " + quoteForMessage(j) + " (" + *fault + ")");
}

float number(const Json& j) {
  return sceneFloat(j);
}

}  // namespace

void FieldCodec<Vec2>::load(Vec2& v, const Json& j, LoadContext&) {
  // The kind is tested as well as the size, because an object with two members also has size 2.
  requireType(j, j.is_array() && j.size() == 2, "[x, y]");
  v = {number(j[0]), number(j[1])};
}

void FieldCodec<Vec3>::load(Vec3& v, const Json& j, LoadContext&) {
  requireType(j, j.is_array() && (j.size() == 2 || j.size() == 3), "[x, y] or [x, y, z]");
  v = {number(j[0]), number(j[1]), j.size() == 3 ? number(j[2]) : 0.0f};
}

void FieldCodec<Color>::load(Color& v, const Json& j, LoadContext&) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length picks the form, since sscanf by itself ignores trailing text. "#ff8000" gives
    // 255, 128, 0 and leaves `a` at 255, which is opaque.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    requireType(j, ok, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = Color::fromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                         static_cast<uint8_t>(a));
    return;
  }
  requireType(j, j.is_array() && (j.size() == 3 || j.size() == 4), "[r, g, b(, a)] or \"#rrggbb\"");
  v = {number(j[0]), number(j[1]), number(j[2]), j.size() == 4 ? number(j[3]) : 1.0f};
}

void FieldCodec<LayerMask>::load(LayerMask& v, const Json& j, LoadContext& ctx) {
  // A bare number is the mask itself, the form save writes: 5 selects layers 0 and 2, while the
  // list [5] selects layer 5.
  if (j.is_number_unsigned() || j.is_number_integer()) {
    const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= UINT32_MAX : j.get<int64_t>() >= 0;
    if (!fits) throw FieldError("layer bits out of range: " + quoteForMessage(j));
    v.bits = static_cast<uint32_t>(j.get<uint64_t>());
    return;
  }
  requireType(j, j.is_array(), "a list of layer names or numbers");
  v.bits = 0;
  for (const auto& item : j) {
    int layer = -1;
    if (item.is_string()) {
      layer = ctx.layer(item.get<std::string>());
      // A layer the project does not define selects nothing.
      if (layer < 0) continue;
    } else {
      requireType(item, item.is_number_integer(), "a layer name or number");
      // Checked before the shift below, which is undefined for a negative count or one of 32 and
      // more.
      if (item.get<int64_t>() < 0 || item.get<int64_t>() > 31)
        throw FieldError("layer number out of range: " + quoteForMessage(item));
      layer = item.get<int>();
    }
    v.bits |= 1u << layer;
  }
}

void FieldCodec<const Sprite*>::load(const Sprite*& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  requireType(j, j.is_string(), "a sprite name");
  requirePlainName(j, "sprite");
  v = ctx.sprite(j.get<std::string>());
}

void FieldCodec<const AudioClip*>::load(const AudioClip*& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  requireType(j, j.is_string(), "a clip name");
  requirePlainName(j, "clip");
  v = ctx.clip(j.get<std::string>());
}

void FieldCodec<Ref<GameObject>>::load(Ref<GameObject>& v, const Json& j, LoadContext& ctx) {
  v = ctx.resolveObject(j);
}

// The context chooses how the reference is written, so the LoadContext that reads it back must
// understand the same form.
void FieldCodec<Ref<GameObject>>::save(const Ref<GameObject>& v, SaveContext& ctx, Json& out) {
  ctx.objectRef(v.get(), out);
}

void FieldCodec<int32_t>::load(int32_t& v, const Json& j, LoadContext&) {
  v = sceneInt(j);
}

void FieldCodec<int32_t>::save(int32_t v, SaveContext&, Json& out) {
  out = v;
}

void FieldCodec<float>::load(float& v, const Json& j, LoadContext&) {
  v = sceneFloat(j);
}

void FieldCodec<float>::save(float v, SaveContext&, Json& out) {
  // Widening to the library's double is exact, so loading gives the same float back. The range is
  // not checked here: 2e6 is written, and load refuses it.
  out = v;
}

void FieldCodec<bool>::load(bool& v, const Json& j, LoadContext&) {
  requireType(j, j.is_boolean(), "true or false");
  v = j.get<bool>();
}

void FieldCodec<bool>::save(bool v, SaveContext&, Json& out) {
  out = v;
}

void FieldCodec<std::string>::load(std::string& v, const Json& j, LoadContext&) {
  requireType(j, j.is_string(), "a string");
  v = j.get<std::string>();
}

void FieldCodec<std::string>::save(const std::string& v, SaveContext&, Json& out) {
  out = v;
}

void FieldCodec<Vec2>::save(Vec2 v, SaveContext&, Json& out) {
  out = Json::array({v.x, v.y});
}

void FieldCodec<Vec3>::save(Vec3 v, SaveContext&, Json& out) {
  out = Json::array({v.x, v.y, v.z});
}

// Written as numbers rather than as a hex string, because a byte per channel cannot hold a value
// such as 0.5 exactly.
void FieldCodec<Color>::save(const Color& v, SaveContext&, Json& out) {
  out = Json::array({v.r, v.g, v.b, v.a});
}

void FieldCodec<LayerMask>::save(const LayerMask& v, SaveContext&, Json& out) {
  out = v.bits;
}

void FieldCodec<const Sprite*>::save(const Sprite* v, SaveContext&, Json& out) {
  // Null stands for no sprite and loads back as a null pointer.
  out = v ? Json(v->name) : Json(nullptr);
}

void FieldCodec<const AudioClip*>::save(const AudioClip* v, SaveContext&, Json& out) {
  out = v ? Json(v->name) : Json(nullptr);
}

void FieldCodec<Json>::save(const Json& v, SaveContext&, Json& out) {
  out = v;
}

// Copies: a number outside what scene data may hold, or a name that is not a plain one, takes the long
// way so that the copy refuses it as loading would.

bool FieldCodec<int32_t>::copy(int32_t& to, const int32_t& from) {
  to = from;
  return true;
}

bool FieldCodec<float>::copy(float& to, const float& from) {
  if (!inSceneRange(from)) return false;
  to = from;
  return true;
}

bool FieldCodec<bool>::copy(bool& to, const bool& from) {
  to = from;
  return true;
}

bool FieldCodec<std::string>::copy(std::string& to, const std::string& from) {
  to = from;
  return true;
}

bool FieldCodec<Vec2>::copy(Vec2& to, const Vec2& from) {
  // Both parts are tested before the assignment, so a refusal never leaves `to` half changed.
  if (!inSceneRange(from.x) || !inSceneRange(from.y)) return false;
  to = from;
  return true;
}

bool FieldCodec<Vec3>::copy(Vec3& to, const Vec3& from) {
  if (!inSceneRange(from.x) || !inSceneRange(from.y) || !inSceneRange(from.z)) return false;
  to = from;
  return true;
}

bool FieldCodec<Color>::copy(Color& to, const Color& from) {
  if (!inSceneRange(from.r) || !inSceneRange(from.g) || !inSceneRange(from.b) || !inSceneRange(from.a))
    return false;
  to = from;
  return true;
}

// Needs no test: save writes the bits as an unsigned number, and load accepts those up to
// 4294967295, the largest 32-bit mask.
bool FieldCodec<LayerMask>::copy(LayerMask& to, const LayerMask& from) {
  to = from;
  return true;
}

// The store hands out one sprite or clip per name, so loading the saved name finds `from` again.
bool FieldCodec<const Sprite*>::copy(const Sprite*& to, const Sprite* from) {
  // A null pointer is copied as it is, matching load, which accepts null before it looks at names.
  if (from && plainNameFault(from->name)) return false;
  to = from;
  return true;
}

bool FieldCodec<const AudioClip*>::copy(const AudioClip*& to, const AudioClip* from) {
  if (from && plainNameFault(from->name)) return false;
  to = from;
  return true;
}

}  // namespace tw
