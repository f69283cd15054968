/*
 * Replaces a tagged object by flying rigid pieces within one call. Each refusal is decided before
 * the scene is touched and returns an empty list. After that the mesh is split, and each piece
 * becomes an object placed where its part of the source was, with a look, a collider, a share of
 * the mass and an outward velocity, and is booked for destruction. The source is switched off at
 * the end, once its look and motion have been read.
 */
#include "platform/fracture/mesh_fracture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/fracture/fracture_tag.h"
#include "platform/fracture/mesh_split.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"

namespace rh {
namespace {

// Pieces thinner than this on any axis (a lone flat triangle) cannot make a convex hull with
// volume; they get a thin box instead.
constexpr float kMinThickness = 0.02f;
// Lifts very small shares, so the fragments together can weigh more than totalMass: one triangle
// of 1000 at total mass 1 would get 0.001 and is given 0.01.
constexpr float kMinFragmentMass = 0.01f;

// The thickness is measured in the mesh's own units, before the object's scale. A flat 1 x 1 x 0
// piece gets a box of 1 x 1 x 0.02.
void addCollider(SceneObject& fragment, const Mesh& mesh) {
  const glm::vec3 size = mesh.bounds.size();
  if (size.x >= kMinThickness && size.y >= kMinThickness && size.z >= kMinThickness) {
    auto* hull = fragment.addComponent<MeshCollider>();
    hull->setConvex(true);
    hull->setMesh(mesh.vertices, mesh.indices);
  } else {
    auto* box = fragment.addComponent<BoxCollider>();
    box->setCenter(mesh.bounds.center());
    box->setSize(glm::max(size, glm::vec3(kMinThickness)));
  }
}

// The original stays in the scene (its owner may still need it) but is no longer seen or hit.
void hideOriginal(SceneObject& object) {
  if (auto* r = object.getComponent<MeshRenderer>()) r->setEnabled(false);
  if (auto* r = object.getComponent<SkinnedMeshRenderer>()) r->setEnabled(false);
  // An object can carry several colliders, and one left enabled would stand in the way of the
  // fragments.
  std::vector<Collider*> colliders;
  object.getComponents(colliders);
  for (Collider* c : colliders) c->setEnabled(false);
  // Without colliders a simulated body would fall for ever.
  if (auto* body = object.getComponent<Rigidbody>()) body->setKinematic(true);
}

bool checkSettings(const FractureSettings& s, const std::string& name) {
  // The finite tests matter beside the comparisons, because infinity would pass "> 0". The burst
  // speed may be zero or negative; a negative one drives the pieces inwards.
  const bool ok = s.cellsPerAxis >= 1 && std::isfinite(s.totalMass) && s.totalMass > 0.0f &&
                  std::isfinite(s.burstSpeed) && std::isfinite(s.fragmentLifetime) &&
                  s.fragmentLifetime >= 0.0f;
  if (!ok) {
    Log::error("Mesh fracture: bad settings for \"" + name +
               "\" (cellsPerAxis >= 1, totalMass > 0, finite speed, lifetime >= 0); not broken");
  }
  return ok;
}

}  // namespace

std::vector<ObjectRef> explodeIntoFragments(SceneObject& object, const FractureSettings& settings) {
  std::vector<ObjectRef> fragments;
  const std::string& name = object.name();
  if (!object.compareTag(kFracturableTag)) {
    Log::warning("Mesh fracture: \"" + name + "\" does not carry the \"" +
                 std::string(kFracturableTag) + "\" tag; not broken");
    return fragments;
  }
  if (!checkSettings(settings, name)) return fragments;
  const MeshFilter* filter = object.getComponent<MeshFilter>();
  // A missing filter and a filter without a mesh end in the same refusal.
  const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  if (!mesh) {
    Log::error("Mesh fracture: \"" + name + "\" has no mesh to break; not broken");
    return fragments;
  }
  if (const std::string problem = mesh->validate(); !problem.empty()) {
    Log::error("Mesh fracture: the mesh of \"" + name + "\" is unusable (" + problem +
               "); not broken");
    return fragments;
  }
  // The splitter clamps the cell count to 8 per axis, so a larger setting still gives at most 512
  // fragments.
  std::vector<MeshPiece> pieces = splitMeshIntoCells(*mesh, settings.cellsPerAxis);
  if (pieces.empty()) {
    Log::error("Mesh fracture: the mesh of \"" + name + "\" has no triangles; not broken");
    return fragments;
  }

  Engine& engine = object.engine();
  const Transform& from = object.transform();
  const glm::quat rotation = from.rotation();
  const glm::vec3 scale = from.lossyScale();
  MeshBounds whole;
  // A mesh without triangles has returned above, so there is at least one vertex to start from.
  whole.min = whole.max = mesh->vertices.front();
  for (const glm::vec3& v : mesh->vertices) {
    whole.min = glm::min(whole.min, v);
    whole.max = glm::max(whole.max, v);
  }
  // The burst starts from the middle of the mesh's box in world space, which need not be the
  // object's origin.
  const glm::vec3 centre = from.transformPoint(whole.center());
  const MeshRenderer* look = object.getComponent<MeshRenderer>();
  const Rigidbody* body = object.getComponent<Rigidbody>();
  // A moving simulated body hands its velocity on to each fragment; for a kinematic body or none,
  // the burst alone counts.
  const glm::vec3 carriedVelocity = body && !body->isKinematic() ? body->velocity() : glm::vec3(0);
  const auto triangles = static_cast<float>(mesh->triangleCount());

  fragments.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const MeshPiece& piece = pieces[i];
    SceneObject& fragment = engine.createObject(name + " fragment " + std::to_string(i));
    // Built switched off, so its collider and body go live once, with their final shape.
    fragment.setActive(false);
    fragment.setLayer(object.layer());
    // Piece vertices are relative to the piece's centre, so the object has to stand at that
    // centre. With the source at x = 10 and scale 2, a piece centred at 1 stands at 12; its vertex
    // 0.5 lands at 13, just where the source's vertex 1.5 was.
    fragment.transform().setPosition(from.transformPoint(piece.centre));
    fragment.transform().setRotation(rotation);
    fragment.transform().setLocalScale(scale);

    fragment.addComponent<MeshFilter>()->mesh = piece.mesh;
    auto* renderer = fragment.addComponent<MeshRenderer>();
    // Without a MeshRenderer on the source, such as on a skinned object, the fragment keeps the
    // renderer's defaults.
    if (look) {
      renderer->materials = look->materials;
      renderer->castShadows = look->castShadows;
      renderer->receiveShadows = look->receiveShadows;
    }
    addCollider(fragment, *piece.mesh);
    auto* rb = fragment.addComponent<Rigidbody>();
    // With 30 of 120 triangles and a total mass of 4, a piece weighs 1.
    const float share = static_cast<float>(piece.mesh->triangleCount()) / triangles;
    rb->setMass(std::max(kMinFragmentMass, settings.totalMass * share));
    fragment.setActive(true);

    glm::vec3 out = fragment.transform().position() - centre;
    const float distance = glm::length(out);
    // A piece centred on the whole, as when a single cell holds the entire mesh, has no outward
    // direction; a random one avoids dividing by zero.
    out = distance > 1e-4f ? out / distance : Random::global().onUnitSphere();
    rb->setVelocity(carriedVelocity + out * settings.burstSpeed);

    engine.destroy(fragment, settings.fragmentLifetime);
    fragments.emplace_back(fragment);
  }
  hideOriginal(object);
  return fragments;
}

}  // namespace rh
