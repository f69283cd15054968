#pragma once
// The tag that marks an object as breakable by the mesh fracture. Objects that want to be
// fractured give themselves this tag; the fracture refuses every other object, and aiming code
// uses the tag to tell breakable props from scenery.

#include <string_view>

namespace rh {

inline constexpr std::string_view kFracturableTag = "Fracturable";

}  // namespace rh
