#pragma once
// Turning field values into JSON and back: scene data, template copies and the dump share these codecs.
//
// Only the JSON library's forward declarations are seen here, so that every component header and every
// `describe` can name its fields without parsing the library; the codecs' bodies live in
// field_codec.cpp. Code that reads or builds JSON itself includes platform/scene/json.h.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/scene/assets.h"

namespace tw {

using Json = nlohmann::ordered_json;

class Component;
class GameObject;

/// Thrown when a field's value does not fit its type; the loader adds file, object and field.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What loading a field may need: references, assets and layer names.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// The object a reference value names (a path, a template resource, or a copy's id); null for JSON null.
  virtual GameObject* resolveObject(const Json& value) = 0;
  /// The component a reference names: the `index`-th component on the named object that passes `test`.
  virtual Component* resolveComponent(const Json& value, bool (*test)(const Component*),
                                      const char* typeName) = 0;
  virtual const Sprite* sprite(const std::string& name) = 0;
  virtual const AudioClip* clip(const std::string& name) = 0;
  /// Layer number of a name; -1 when the project does not define it.
  virtual int layer(const std::string& name) = 0;
};

/// How references are written: as paths (the dump) or as object ids (template copies).
class SaveContext {
 public:
  virtual ~SaveContext() = default;
  virtual void objectRef(const GameObject* object, Json& out) = 0;
  virtual void componentRef(const Component* component, Json& out) = 0;
};

void requireType(const Json& j, bool ok, const char* expected);
/// A value for an error message: short, and printable whatever its bytes.
std::string quoteForMessage(const Json& value);

/// The largest magnitude a number in scene data may have: far beyond any level, and small enough that
/// sizes, positions and their products stay finite in the physics.
inline constexpr double kLargestSceneNumber = 1.0e6;
/// A scene number as a float: finite and within ±kLargestSceneNumber, else FieldError.
float sceneFloat(const Json& j);
/// A scene integer as an int32_t, else FieldError.
int32_t sceneInt(const Json& j);

// The few JSON operations the templates below need, so that they compile without the library.
/// The length of a list; FieldError when `j` is not one.
size_t listLength(const Json& j);
const Json& listItem(const Json& j, size_t index);
/// Makes `out` an empty list and returns it ready for `appendItem`.
void makeList(Json& out);
/// A new null item at the end of the list `out`, to be written in place.
Json& appendItem(Json& out);
void saveNumber(int64_t v, Json& out);
void saveNumber(uint64_t v, Json& out);
void saveNumber(double v, Json& out);

// Each codec reads a value from scene data (`load`, throwing FieldError) and writes it (`save`, into
// `out`, which starts as null). A codec whose values hold no references also has `copy`, which a
// template copy uses instead of saving and loading: it gives the value `load` would make of what `save`
// wrote, and returns false (leaving `to` alone) for a value `load` would refuse, so that the copy takes
// the long way and fails with the same message.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<int32_t> {
  static void load(int32_t& v, const Json& j, LoadContext&);
  static void save(int32_t v, SaveContext&, Json& out);
  static bool copy(int32_t& to, const int32_t& from);
};

template <>
struct FieldCodec<float> {
  static void load(float& v, const Json& j, LoadContext&);
  static void save(float v, SaveContext&, Json& out);
  static bool copy(float& to, const float& from);
};

template <>
struct FieldCodec<bool> {
  static void load(bool& v, const Json& j, LoadContext&);
  static void save(bool v, SaveContext&, Json& out);
  static bool copy(bool& to, const bool& from);
};

template <>
struct FieldCodec<std::string> {
  static void load(std::string& v, const Json& j, LoadContext&);
  static void save(const std::string& v, SaveContext&, Json& out);
  static bool copy(std::string& to, const std::string& from);
};

template <>
struct FieldCodec<Vec2> {
  static void load(Vec2& v, const Json& j, LoadContext&);
  static void save(Vec2 v, SaveContext&, Json& out);
  static bool copy(Vec2& to, const Vec2& from);
};

template <>
struct FieldCodec<Vec3> {
  static void load(Vec3& v, const Json& j, LoadContext&);
  static void save(Vec3 v, SaveContext&, Json& out);
  static bool copy(Vec3& to, const Vec3& from);
};

template <>
struct FieldCodec<Color> {
  /// [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
  static void load(Color& v, const Json& j, LoadContext&);
  static void save(const Color& v, SaveContext&, Json& out);
  static bool copy(Color& to, const Color& from);
};

template <>
struct FieldCodec<LayerMask> {
  /// A list of layer names or numbers, or the bits as an integer.
  static void load(LayerMask& v, const Json& j, LoadContext& ctx);
  static void save(const LayerMask& v, SaveContext&, Json& out);
  static bool copy(LayerMask& to, const LayerMask& from);
};

template <>
struct FieldCodec<const Sprite*> {
  static void load(const Sprite*& v, const Json& j, LoadContext& ctx);
  static void save(const Sprite* v, SaveContext&, Json& out);
  static bool copy(const Sprite*& to, const Sprite* from);
};

template <>
struct FieldCodec<const AudioClip*> {
  static void load(const AudioClip*& v, const Json& j, LoadContext& ctx);
  static void save(const AudioClip* v, SaveContext&, Json& out);
  static bool copy(const AudioClip*& to, const AudioClip* from);
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static void load(Ref<GameObject>& v, const Json& j, LoadContext& ctx);
  static void save(const Ref<GameObject>& v, SaveContext& ctx, Json& out);
};

/// References to components of any registered type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>> {
  static bool test(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
  static void load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    v = static_cast<T*>(ctx.resolveComponent(j, &test, typeid(T).name()));
  }
  static void save(const Ref<T>& v, SaveContext& ctx, Json& out) { ctx.componentRef(v.get(), out); }
};

/// Other numbers (double, unsigned counts): read-only named state.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, int32_t> &&
                                      !std::is_same_v<T, float> && !std::is_same_v<T, bool>>> {
  static void save(T v, SaveContext&, Json& out) {
    if constexpr (std::is_floating_point_v<T>)
      saveNumber(static_cast<double>(v), out);
    else if constexpr (std::is_signed_v<T>)
      saveNumber(static_cast<int64_t>(v), out);
    else
      saveNumber(static_cast<uint64_t>(v), out);
  }
};

/// Named state computed as JSON (read-only).
template <>
struct FieldCodec<Json> {
  static void save(const Json& v, SaveContext&, Json& out);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    const size_t length = listLength(j);
    v.clear();
    v.reserve(length);
    for (size_t i = 0; i < length; ++i) {
      T element{};
      FieldCodec<T>::load(element, listItem(j, i), ctx);
      v.push_back(std::move(element));
    }
  }
  static void save(const std::vector<T>& v, SaveContext& ctx, Json& out) {
    makeList(out);
    for (const auto& item : v) FieldCodec<T>::save(item, ctx, appendItem(out));
  }
  static bool copy(std::vector<T>& to, const std::vector<T>& from) requires requires(T& a, const T& b) {
    FieldCodec<T>::copy(a, b);
  }
  {
    std::vector<T> copied(from.size());
    for (size_t i = 0; i < from.size(); ++i)
      if (!FieldCodec<T>::copy(copied[i], from[i])) return false;
    to = std::move(copied);
    return true;
  }
};

}  // namespace tw
