#pragma once
// Component fields as JSON text and back, for the debug inspector: the same codecs scene files
// use, so an edit accepts exactly what a scene file would. References name objects by name or
// path ({"ref": "Player"}), templates by file ({"template": "templates/crate"}).

#include <string>
#include <string_view>

#include "platform/engine/fields.h"

namespace rh {

class Component;

std::string fieldText(const Component& component, const FieldInfo& field);
// Parses `text` and stores it in the field; false with `error` (the field unchanged) when the
// text is not JSON or not a value the field takes.
bool setFieldFromText(Component& component, const FieldInfo& field, std::string_view text,
                      std::string& error);

}  // namespace rh
