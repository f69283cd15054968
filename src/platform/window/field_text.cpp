#include "platform/window/field_text.h"

#include <charconv>
#include <cstdlib>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields_json.h"

namespace rh {
namespace {

// Resolves references against the live scene.
class LiveSceneContext : public LoadContext {
 public:
  explicit LiveSceneContext(Engine& engine) : engine_(engine) {}

  SceneObject* resolveObject(FieldValue ref) override {
    if (ref.isNull()) return nullptr;
    if (!ref.isObject() || !ref.contains("ref") || !ref["ref"].isString()) {
      throw FieldError("expected a reference {\"ref\": \"<name or path>\"}");
    }
    const std::string name = ref["ref"].asString();
    SceneObject* o = engine_.find(name);
    if (!o) o = engine_.findIncludingInactive(name);
    if (!o) throw FieldError("no object named \"" + name + "\"");
    return o;
  }
  Component* resolveComponent(FieldValue) override {
    throw FieldError("component ids exist only in scene files; name the object instead");
  }
  SceneObject* resolveTemplate(const std::string& path) override {
    std::string error;
    SceneObject* t = engine_.loadTemplate(path, &error);
    if (!t) throw FieldError(error);
    return t;
  }

 private:
  Engine& engine_;
};

// Fields hold floats, which print as long doubles ("0.05000000074505806"); the shortest text
// that reads back as the same float is what a person typed in the first place.
void tidyFloats(Json& j) {
  if (j.is_number_float()) {
    const float f = static_cast<float>(j.get<double>());
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    *end = '\0';
    j = std::strtod(text, nullptr);
  } else if (j.is_structured()) {
    for (Json& child : j) tidyFloats(child);
  }
}

}  // namespace

std::string fieldText(const Component& component, const FieldInfo& field) {
  Json value = jsonOf(field.save(static_cast<const void*>(&component)));
  tidyFloats(value);
  return value.dump();
}

bool setFieldFromText(Component& component, const FieldInfo& field, std::string_view text,
                      std::string& error) {
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  LiveSceneContext context(component.engine());
  // Loading may fail half way through a compound value; put the old value back then.
  const FieldData before = field.save(static_cast<const void*>(&component));
  try {
    field.load(static_cast<void*>(&component), fieldValueOf(value), context);
  } catch (const FieldError& e) {
    error = e.what();
    try {
      field.load(static_cast<void*>(&component), before.view(), context);
    } catch (const FieldError&) {
      // The saved value always loads back; nothing more can be done if it does not.
    }
    return false;
  }
  return true;
}

}  // namespace rh
