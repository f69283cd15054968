#pragma once
// Deep copies of a scene object and its subtree, for Engine::instantiate: objects, components and
// every described field. References that point inside the copied subtree are redirected to the
// copies; references outside it stay as they were.

namespace rh {

class Engine;
class SceneObject;

class ObjectCopy {
 public:
  // The copy's root, built detached (not placed, no callbacks yet) and not parented.
  static SceneObject& copyTree(Engine& engine, const SceneObject& original);
};

}  // namespace rh
