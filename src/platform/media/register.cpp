/*
 * Enters the media component types in ComponentRegistry, each paired with the string it is
 * registered under.
 */
#include "platform/media/register.h"

#include "platform/engine/component_type.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/clip_player.h"
#include "platform/media/clip_pose.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/media/reflection_probe.h"
#include "platform/media/render_settings.h"
#include "platform/media/terrain.h"

namespace rh {

// Each string is written out separately from its template argument, so renaming a class does not
// change its registered name. A new component type in this module needs its own line here as well
// as its header above.
void registerMediaComponents() {
  ComponentRegistry::add<AudioSource>("AudioSource");
  ComponentRegistry::add<ClipPlayer>("ClipPlayer");
  ComponentRegistry::add<ClipPose>("ClipPose");
  ComponentRegistry::add<Animator>("Animator");
  ComponentRegistry::add<ParticleSystem>("ParticleSystem");
  ComponentRegistry::add<Light>("Light");
  ComponentRegistry::add<Camera>("Camera");
  ComponentRegistry::add<MeshFilter>("MeshFilter");
  ComponentRegistry::add<MeshRenderer>("MeshRenderer");
  ComponentRegistry::add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentRegistry::add<ReflectionProbe>("ReflectionProbe");
  ComponentRegistry::add<Terrain>("Terrain");
  // Only the component that carries a scene's values is registered; RenderSettings, which receives
  // them, is not a Component but a service of the engine.
  ComponentRegistry::add<SceneRenderSettings>("SceneRenderSettings");
}

}  // namespace rh
