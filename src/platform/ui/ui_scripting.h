#pragma once
// Driving the UI by name, for input scripts and tests: find an element by its path and press
// the middle of it as a player would.

#include <string_view>

namespace rh {

class Engine;
class SceneObject;

// An active object by path from a root ("Canvas/Panel/StartButton"), or null.
SceneObject* findUiByPath(Engine& engine, std::string_view path);

// Presses and releases the centre of the object's rect through the pointer service, so
// whatever is on top there gets the click, as it would for a player. True when the press landed
// on the object (or inside it) and made a click; otherwise false with a warning saying why.
bool clickObject(SceneObject& object);

}  // namespace rh
