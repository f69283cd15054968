#include "platform/engine/fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/scene_object.h"
#include "platform/math/mathx.h"

namespace rh {

const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name) {
  for (const auto& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

void loadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& value,
                LoadContext& ctx) {
  if (!value.is_object())
    throw FieldError("fields must be an object, found " + jsonTypeName(value));
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldInfo* f = findField(fields, it.key());
    if (!f) throw FieldError("field '" + it.key() + "': no such field");
    try {
      f->load(owner, it.value(), ctx);
    } catch (const FieldError& e) {
      throw FieldError("field '" + it.key() + "': " + e.what());
    }
  }
}

std::string jsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "a value of another kind";
  }
}

long long loadInteger(const Json& j, long long min, unsigned long long max) {
  auto outOfRange = [&] {
    return FieldError("integer " + j.dump() + " out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")");
  };
  if (j.is_number_unsigned()) {
    const uint64_t x = j.get<uint64_t>();
    if (x > max) throw outOfRange();
    return static_cast<long long>(x);
  }
  if (j.is_number_integer()) {
    const int64_t x = j.get<int64_t>();
    if (x < min || (x > 0 && static_cast<unsigned long long>(x) > max)) throw outOfRange();
    return x;
  }
  if (j.is_number_float()) {
    // Written with a fraction or an exponent: whole and within range, checked in double before
    // any conversion (a conversion of an out-of-range double is itself undefined).
    const double x = j.get<double>();
    if (!std::isfinite(x) || x != std::floor(x)) {
      throw FieldError("expected an integer, found " + j.dump());
    }
    if (x < static_cast<double>(min) || x > static_cast<double>(max) ||
        x >= 9223372036854775808.0) {
      throw outOfRange();
    }
    return static_cast<long long>(x);
  }
  throw FieldError("expected an integer, found " + jsonTypeName(j));
}

bool fitsFloat(double x) {
  return std::isfinite(x) && std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max());
}

double loadReal(const Json& j, bool asFloat) {
  if (!j.is_number()) throw FieldError("expected a number, found " + jsonTypeName(j));
  const double x = j.get<double>();
  if (asFloat ? !fitsFloat(x) : !std::isfinite(x)) {
    throw FieldError("number " + j.dump() + " is beyond the range of a " +
                     (asFloat ? "float" : "double"));
  }
  return x;
}

namespace {
bool parseHexColour(const std::string& s, float* out, int count) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  float rgba[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    rgba[i] = static_cast<float>(std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
  }
  for (int i = 0; i < count; ++i) out[i] = rgba[i];
  return true;
}
}  // namespace

void loadFloats(float* out, int count, const Json& j, bool allowHexColour) {
  if (allowHexColour && j.is_string()) {
    if (parseHexColour(j.get<std::string>(), out, count)) return;
    throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" +
                     j.get<std::string>() + "\"");
  }
  // Colours may leave out alpha: [r, g, b] means opaque.
  const bool shortColour = count == 4 && j.is_array() && j.size() == 3;
  if (!j.is_array() || (j.size() != static_cast<size_t>(count) && !shortColour)) {
    throw FieldError("expected an array of " + std::to_string(count) + " numbers, found " +
                     jsonTypeName(j));
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw FieldError("expected numbers in the array");
    out[i] = static_cast<float>(loadReal(j[i], true));
  }
  if (shortColour) out[3] = 1.0f;
}

void FieldCodec<glm::quat>::load(glm::quat& v, const Json& j, LoadContext&) {
  glm::vec3 euler;
  loadFloats(&euler[0], 3, j, false);
  v = eulerDegreesToQuat(euler);
}

Json FieldCodec<glm::quat>::save(const glm::quat& v) {
  const glm::vec3 e = quatToEulerDegrees(v);
  return Json::array({e.x, e.y, e.z});
}

void FieldCodec<ObjectRef>::load(ObjectRef& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (j.is_object() && j.contains("template")) {
    if (!j["template"].is_string()) throw FieldError("\"template\" must be a path string");
    v = ctx.resolveTemplate(j["template"].get<std::string>());
    return;
  }
  v = ctx.resolveObject(j);
}

void FieldCodec<ObjectRef>::copy(ObjectRef& d, const ObjectRef& s, const CloneContext& ctx) {
  SceneObject* o = s.get();
  d = o ? ctx.mapObject(o) : nullptr;
}

Json saveObjectRef(const SceneObject* o) {
  if (!o) return nullptr;
  return Json{{"ref", o->name()}};
}

Json saveComponentRef(const Component* c) {
  if (!c) return nullptr;
  return Json{{"ref", c->object().name()}, {"type", c->type().name}};
}

std::map<std::string, ComponentType*, std::less<>>& ComponentRegistry::types() {
  static std::map<std::string, ComponentType*, std::less<>> t;
  return t;
}

const ComponentType* ComponentRegistry::find(std::string_view name) {
  auto& t = types();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() {
  std::vector<std::string> out;
  for (const auto& [name, type] : types()) out.push_back(name);
  return out;
}

}  // namespace rh
