#include "platform/engine/object_copy.h"

#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace rh {
namespace {

class TreeCloneContext : public CloneContext {
 public:
  std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
  std::vector<std::pair<const Component*, Component*>> components;

  SceneObject* mapObject(SceneObject* original) const override {
    for (const auto& [from, to] : objects) {
      if (from == original) return to;
    }
    return original;
  }
  Component* mapComponent(Component* original) const override {
    for (const auto& [from, to] : components) {
      if (from == original) return to;
    }
    return original;
  }
};

}  // namespace

// Builds the objects and components first and copies the fields after, so that every reference
// into the subtree already has its copy to point to.
SceneObject& ObjectCopy::copyTree(Engine& engine, const SceneObject& original) {
  TreeCloneContext ctx;
  struct Pending {
    const SceneObject* from;
    SceneObject* parent;
  };
  std::vector<Pending> stack{{&original, nullptr}};
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    const SceneObject& from = *next.from;
    SceneObject& copy = engine.createDetached(from.name());
    copy.setTag(from.tag());
    copy.setLayer(from.layer());
    copy.setActive(from.activeSelf());
    const Transform& t = from.transform();
    if (next.parent) copy.transform().setParent(&next.parent->transform(), false);
    copy.transform().setLocalPosition(t.localPosition());
    copy.transform().setLocalRotation(t.localRotation());
    copy.transform().setLocalScale(t.localScale());
    ctx.objects.emplace_back(&from, &copy);
    for (const auto& c : from.components()) {
      if (c->isDestroyed()) continue;
      Component* made = copy.addComponent(c->type());
      made->setEnabled(c->enabled());
      ctx.components.emplace_back(c.get(), made);
    }
    // Children in reverse onto the stack, so they are copied (and ordered) first to last.
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      stack.push_back({&(*it)->object(), &copy});
    }
  }
  for (const auto& [from, to] : ctx.components) {
    for (const FieldInfo& f : from->type().fields) f.copy(to, from, ctx);
  }
  return *ctx.objects.front().second;
}

}  // namespace rh
