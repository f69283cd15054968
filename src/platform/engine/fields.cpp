/*
 * Moves values between parsed files and C++ fields. loadFields matches an object's members against
 * a field table and calls each field's load; the number and array helpers check kind and range
 * before they convert. Bad input surfaces as a FieldError, to which loadFields adds the field's
 * name. Object references go through the load or clone context, and a process-wide registry finds
 * component types by name.
 */
#include "platform/engine/fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/component.h"
#include "platform/engine/component_type.h"
#include "platform/engine/scene_object.h"
#include "platform/math/mathx.h"

namespace rh {

// The result points into `fields`, so it is lost once the vector changes. The first of two equal
// names wins.
const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name) {
  for (const auto& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Fields are written as they are met: those the object leaves out keep their value, and an error
// midway leaves the earlier ones already loaded.
void loadFields(const std::vector<FieldInfo>& fields, void* owner, FieldValue value,
                LoadContext& ctx) {
  if (!value.isObject()) throw FieldError("fields must be an object, found " + value.typeName());
  value.forEachMember([&](const std::string& key, FieldValue member) {
    const FieldInfo* f = findField(fields, key);
    if (!f) throw FieldError("field '" + key + "': no such field");
    try {
      f->load(owner, member, ctx);
    } catch (const FieldError& e) {
      throw FieldError("field '" + key + "': " + e.what());
    }
  });
}

long long loadInteger(FieldValue j, long long min, unsigned long long max) {
  auto outOfRange = [&] {
    return FieldError("integer " + j.text() + " out of range (" + std::to_string(min) + " to " +
                      std::to_string(max) + ")");
  };
  // Tested first because isInteger() is true here as well. Only max is checked, so min must not be
  // above zero. With a max beyond long long, 18446744073709551615 returns as -1, and a cast back
  // to unsigned restores it.
  if (j.isUnsigned()) {
    const unsigned long long x = j.asUnsigned();
    if (x > max) throw outOfRange();
    return static_cast<long long>(x);
  }
  if (j.isInteger()) {
    const long long x = j.asInteger();
    // Without x > 0, a permitted -1 would turn into a huge unsigned number and fail against max.
    if (x < min || (x > 0 && static_cast<unsigned long long>(x) > max)) throw outOfRange();
    return x;
  }
  if (j.isNumber()) {
    // Written with a fraction or an exponent: whole and within range, checked in double before
    // any conversion (a conversion of an out-of-range double is itself undefined).
    const double x = j.asNumber();
    if (!std::isfinite(x) || x != std::floor(x)) {
      throw FieldError("expected an integer, found " + j.text());
    }
    // The largest long long rounds up to 2^63 as a double, so comparing with max alone would let
    // 2^63 through, which does not fit.
    if (x < static_cast<double>(min) || x > static_cast<double>(max) ||
        x >= 9223372036854775808.0) {
      throw outOfRange();
    }
    return static_cast<long long>(x);
  }
  throw FieldError("expected an integer, found " + j.typeName());
}

bool fitsFloat(double x) {
  return std::isfinite(x) && std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max());
}

double loadReal(FieldValue j, bool asFloat) {
  if (!j.isNumber()) throw FieldError("expected a number, found " + j.typeName());
  const double x = j.asNumber();
  // 1e39 is a finite double but is refused for a float, whose largest value is about 3.4e38.
  if (asFloat ? !fitsFloat(x) : !std::isfinite(x)) {
    throw FieldError("number " + j.text() + " is beyond the range of a " +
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
  // Alpha starts at 1, so "#RRGGBB" comes out opaque.
  float rgba[4] = {0, 0, 0, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    // "#FF8000" gives 255/255 = 1, 128/255 = about 0.5 and 0; the loop then stops, as 3 * 2 + 1 is
    // not below 7.
    rgba[i] = static_cast<float>(std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16)) / 255.0f;
  }
  for (int i = 0; i < count; ++i) out[i] = rgba[i];
  return true;
}
}  // namespace

void loadFloats(float* out, int count, FieldValue j, bool allowHexColour) {
  if (allowHexColour && j.isString()) {
    if (parseHexColour(j.asString(), out, count)) return;
    throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + j.asString() +
                     "\"");
  }
  // Colours may leave out alpha: [r, g, b] means opaque.
  const bool shortColour = count == 4 && j.isArray() && j.size() == 3;
  if (!j.isArray() || (j.size() != static_cast<size_t>(count) && !shortColour)) {
    throw FieldError("expected an array of " + std::to_string(count) + " numbers, found " +
                     j.typeName());
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].isNumber()) throw FieldError("expected numbers in the array");
    out[i] = static_cast<float>(loadReal(j[i], true));
  }
  if (shortColour) out[3] = 1.0f;
}

void FieldCodec<glm::quat>::load(glm::quat& v, FieldValue j, LoadContext&) {
  glm::vec3 euler;
  loadFloats(&euler[0], 3, j, false);
  // Assigned only once all three angles have loaded, so a bad array leaves v untouched.
  v = eulerDegreesToQuat(euler);
}

FieldData FieldCodec<glm::quat>::save(const glm::quat& v) {
  const glm::vec3 e = quatToEulerDegrees(v);
  FieldData a = FieldData::array();
  for (int i = 0; i < 3; ++i) a.push(e[i]);
  return a;
}

void FieldCodec<ObjectRef>::load(ObjectRef& v, FieldValue j, LoadContext& ctx) {
  if (j.isNull()) {
    v = nullptr;
    return;
  }
  if (j.isObject() && j.contains("template")) {
    if (!j["template"].isString()) throw FieldError("\"template\" must be a path string");
    v = ctx.resolveTemplate(j["template"].asString());
    return;
  }
  v = ctx.resolveObject(j);
}

void FieldCodec<ObjectRef>::copy(ObjectRef& d, const ObjectRef& s, const CloneContext& ctx) {
  SceneObject* o = s.get();
  // The pointer is mapped, not copied, so the context decides which object the clone refers to.
  d = o ? ctx.mapObject(o) : nullptr;
}

FieldData saveObjectRef(const SceneObject* o) {
  // Becomes a JSON null, which the ObjectRef load reads back as an empty reference.
  if (!o) return nullptr;
  FieldData ref = FieldData::object();
  ref.set("ref", o->name());
  return ref;
}

FieldData saveComponentRef(const Component* c) {
  if (!c) return nullptr;
  FieldData ref = FieldData::object();
  ref.set("ref", c->object().name());
  ref.set("type", c->type().name);
  return ref;
}

// Built on first use, so types can register during static initialisation whatever the order of
// source files. std::less<> lets find() search by string_view without making a string.
std::map<std::string, ComponentType*, std::less<>>& ComponentRegistry::types() {
  static std::map<std::string, ComponentType*, std::less<>> t;
  return t;
}

const ComponentType* ComponentRegistry::find(std::string_view name) {
  auto& t = types();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

// Sorted by name, as the map is.
std::vector<std::string> ComponentRegistry::names() {
  std::vector<std::string> out;
  for (const auto& [name, type] : types()) out.push_back(name);
  return out;
}

}  // namespace rh
