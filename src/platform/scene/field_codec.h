#pragma once
// Turning field values into JSON and back: scene data, template copies and the dump share these codecs.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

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
  virtual Json objectRef(const GameObject* object) = 0;
  virtual Json componentRef(const Component* component) = 0;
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

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<int32_t> {
  static void load(int32_t& v, const Json& j, LoadContext&) { v = sceneInt(j); }
  static Json save(int32_t v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<float> {
  static void load(float& v, const Json& j, LoadContext&) { v = sceneFloat(j); }
  static Json save(float v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<bool> {
  static void load(bool& v, const Json& j, LoadContext&) {
    requireType(j, j.is_boolean(), "true or false");
    v = j.get<bool>();
  }
  static Json save(bool v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void load(std::string& v, const Json& j, LoadContext&) {
    requireType(j, j.is_string(), "a string");
    v = j.get<std::string>();
  }
  static Json save(const std::string& v, SaveContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
  static void load(Vec2& v, const Json& j, LoadContext&);
  static Json save(Vec2 v, SaveContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
  static void load(Vec3& v, const Json& j, LoadContext&);
  static Json save(Vec3 v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldCodec<Color> {
  /// [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
  static void load(Color& v, const Json& j, LoadContext&);
  static Json save(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <>
struct FieldCodec<LayerMask> {
  /// A list of layer names or numbers, or the bits as an integer.
  static void load(LayerMask& v, const Json& j, LoadContext& ctx);
  static Json save(const LayerMask& v, SaveContext&) { return v.bits; }
};

template <>
struct FieldCodec<const Sprite*> {
  static void load(const Sprite*& v, const Json& j, LoadContext& ctx);
  static Json save(const Sprite* v, SaveContext&) { return v ? Json(v->name) : Json(nullptr); }
};

template <>
struct FieldCodec<const AudioClip*> {
  static void load(const AudioClip*& v, const Json& j, LoadContext& ctx);
  static Json save(const AudioClip* v, SaveContext&) { return v ? Json(v->name) : Json(nullptr); }
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static void load(Ref<GameObject>& v, const Json& j, LoadContext& ctx);
  static Json save(const Ref<GameObject>& v, SaveContext& ctx);
};

/// References to components of any registered type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>> {
  static bool test(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
  static void load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    v = static_cast<T*>(ctx.resolveComponent(j, &test, typeid(T).name()));
  }
  static Json save(const Ref<T>& v, SaveContext& ctx) { return ctx.componentRef(v.get()); }
};

/// Other numbers (double, unsigned counts): read-only named state.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, int32_t> &&
                                      !std::is_same_v<T, float> && !std::is_same_v<T, bool>>> {
  static Json save(T v, SaveContext&) { return v; }
};

/// Named state computed as JSON (read-only).
template <>
struct FieldCodec<Json> {
  static Json save(const Json& v, SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    requireType(j, j.is_array(), "a list");
    v.clear();
    v.reserve(j.size());
    for (const auto& item : j) {
      T element{};
      FieldCodec<T>::load(element, item, ctx);
      v.push_back(std::move(element));
    }
  }
  static Json save(const std::vector<T>& v, SaveContext& ctx) {
    Json out = Json::array();
    for (const auto& item : v) out.push_back(FieldCodec<T>::save(item, ctx));
    return out;
  }
};

}  // namespace tw
