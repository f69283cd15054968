#pragma once
// Draws the 3D world of one engine: every live camera in depth order (lowest first), each
// clearing as its clear mode says, then drawing the mesh renderers on its culling mask within
// its per-layer cull distances, lit by the live lights (directional ones along their forward,
// point and spot lights from their position) plus the three-colour ambient, under linear fog,
// then the particle systems as camera-facing billboards. Terrains are drawn as their ground
// rectangle; a gradient sky box is painted where nothing else was drawn.
//
// Skinned meshes are drawn unbent, in their bind pose.
//
// The world is drawn into a picture of its own with depth (WorldPicture) and copied into the
// target, which needs no depth of its own. The engine's quality level sets the detail: below
// High the world is drawn at a lower resolution and stretched (in blocks on a software
// renderer), with fewer point lights, shorter draw distances and fewer particles, lit per vertex
// at Low (and at Medium on a software renderer) (QualitySettings::Detail). With the resolution
// scale left automatic, a software renderer draws the world at half the level's own scale
// (QualitySettings::worldScale).
//
// Cameras under a later one that clears colour are not drawn at all: it would paint over them.
//
// A first-person weapon is simply a second camera with a higher depth that clears depth only
// and sees only the weapon's layer, so it draws over the world without sinking into walls.
//
// Opaque surfaces (render queue below 3000) are sorted by material, then mesh, and each run of
// one mesh and material is one instanced draw; transparent ones are drawn after them, back to
// front, blended. Every list is kept between frames, so steady drawing does not allocate.

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/camera.h"
#include "platform/media/quality_settings.h"
#include "platform/media/render_settings.h"
#include "platform/window/gl_program.h"
#include "platform/window/gpu_mesh_cache.h"
#include "platform/window/gpu_texture_cache.h"
#include "platform/window/particle_renderer.h"
#include "platform/window/sky_renderer.h"
#include "platform/window/world_picture.h"

namespace rh {

class Camera;
class Component;
class Engine;
class Light;
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
class ParticleSystem;
class Terrain;

struct SceneRenderStats {
  int cameras = 0;
  int hiddenCameras = 0;   // under a later camera that clears colour: not drawn
  int drawCalls = 0;       // shading draws
  int depthDrawCalls = 0;  // of the depth-only pass, on software renderers
  int instances = 0;
  int culled = 0;
  int particles = 0;
  int pointLights = 0;           // point and spot lights shading, summed over the cameras
  float resolutionScale = 1.0f;  // asked for by the quality level
  glm::ivec2 drawnSize{0};       // the world's picture as drawn (before stretching)
  bool worldHidden = false;      // the UI covered the whole screen: nothing drawn
};

class SceneRenderer {
 public:
  static constexpr int kMaxLights = 8;

  explicit SceneRenderer(GpuTextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(const char* shaderHeader, std::string& error);
  // The work on the processor: finds what each camera sees, culls, sorts and fills the instance
  // data. Uploads only meshes and textures it sees for the first time.
  void prepare(Engine& engine, glm::ivec2 size);
  // Issues the prepared drawing into the bound framebuffer. Without any live camera the picture
  // is black (the UI still draws over it). `fade`: the picture mixed towards fade.rgb by fade.a
  // (a dimming the UI folds into it, UiRenderer::fade()). `hidden` (min x, min y, max x, max y
  // in pixels): a rectangle the UI covers with an opaque image, where the world's picture need
  // not be copied.
  void submit(glm::vec4 fade = glm::vec4(0.0f), glm::vec4 hidden = glm::vec4(0.0f));
  void render(Engine& engine, glm::ivec2 size) {
    prepare(engine, size);
    submit();
  }
  // Nothing of the world drawn this frame (something covers it all): the stats say so.
  void skipFrame() {
    stats_ = {};
    stats_.resolutionScale = worldScale_;
    stats_.worldHidden = true;
  }
  const SceneRenderStats& stats() const { return stats_; }
  // True when the prepared frame only clears (no mesh or particle to draw), with a digest of
  // how it clears; false when there is anything to draw.
  bool clearsOnly(uint64_t& digest) const;
  // Software renderers shade every pixel of every overlapping surface at full cost; laying down
  // depth first lets them shade each pixel once. That pays only while shading a pixel costs
  // more than drawing it twice: with per-vertex lighting it does not. GPUs reject hidden pixels
  // on their own.
  bool depthPrepass() const { return software_ && !perVertex_; }
  bool softwareRenderer() const { return software_; }
  GpuMeshCache& meshes() { return meshes_; }

 private:
  struct Candidate {
    const Material* material = nullptr;
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    MeshBounds bounds;
    int layer = 0;
    bool transparent = false;
  };
  struct Draw {
    uint32_t candidate = 0;
    float distance = 0.0f;
    uint8_t lights = 0;  // bit l: the camera's point / spot light l reaches it
  };
  // One camera's share of the frame: ranges into draws_ (and instances_, which runs parallel).
  struct CameraPass {
    CameraClearMode clearMode = CameraClearMode::Skybox;
    glm::vec3 clearColour{0.0f};
    glm::mat4 viewProjection{1.0f};
    BillboardView billboards;
    uint32_t opaqueBegin = 0, opaqueEnd = 0, transparentBegin = 0, transparentEnd = 0;
    ParticleRange particles;
    bool sky = false;  // a gradient sky box is painted behind the world
    SkyGradient skyGradient;
    // The lights, at most kMaxLights in all: directional ones first, then the point and spot
    // lights nearest the camera.
    int directionalCount = 0;
    glm::vec3 directionalDirection[kMaxLights];
    glm::vec3 directionalColour[kMaxLights];
    int pointCount = 0;
    glm::vec4 pointPosition[kMaxLights];  // w: range
    glm::vec3 pointColour[kMaxLights];
    glm::vec4 pointSpot[kMaxLights];
  };

  void gather(Engine& engine);
  void addCandidate(const Component& renderer, const std::shared_ptr<Mesh>& mesh,
                    const Material* material);
  void prepareCamera(const Camera& camera, glm::ivec2 size, CameraPass& pass);
  void pickLights(const glm::vec3& eye, CameraPass& pass);
  void submitPasses();
  void submitPass(const CameraPass& pass);
  void drawRange(uint32_t begin, uint32_t end);
  void drawDepth(uint32_t begin, uint32_t end);
  void bindInstances(const GpuMesh& mesh, uint32_t start);
  void setMaterial(const Material& material);
  // A terrain's mask and blended layers, on their texture units (the terrain shader only).
  void setTerrainLayers(const Material& material);

  GpuTextureCache& textures_;
  GLuint instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;
  GpuMeshCache meshes_;
  ParticleRenderer particles_;
  SkyRenderer sky_;
  struct Uniforms {
    GLint viewProjection, cameraPosition, colour, emission, uvTransform, mainTexture, unlit;
    GLint ambientSky, ambientEquator, ambientGround, fogColour, fog;
    GLint directionalDirection, directionalColour, pointPosition, pointColour, pointSpot;
    GLint splatMap = -1, layers[3] = {-1, -1, -1}, splatTiles = -1, layerTiles = -1;  // terrain
  };
  // One mesh shader per pair of light counts and way of lighting, and one terrain shader (the
  // mesh shader blending a terrain's layers by its mask) for each, compiled the first time a
  // camera needs it.
  struct MeshProgram {
    GlProgram program;
    Uniforms u{};
    uint64_t passSerial = 0;  // the camera pass its per-camera values were set for
    bool failed = false;
  };
  MeshProgram* meshProgram(int directional, int point, bool perVertex, bool splat,
                           std::string* error = nullptr);
  // Switches to the shader (mesh or terrain) for the camera's directional lights plus the point
  // lights in `lights`, and hands it those lights; false when that shader cannot be built.
  bool useProgram(uint8_t lights, bool splat);

  std::string header_;
  GlProgram depthProgram_;
  GLint depthViewProjection_ = -1;
  bool software_ = false;  // the renderer rasterises on the processor
  static constexpr size_t kLightSets = (kMaxLights + 1) * (kMaxLights + 1);
  static constexpr GLint kSplatUnit = 1;  // texture units of the terrain shader
  static constexpr GLint kLayerUnit = 2;
  // By terrain or not, per-vertex lighting, directional and point light counts.
  std::array<std::unique_ptr<MeshProgram>, 4 * kLightSets> programs_;
  // While a camera pass is submitted.
  const CameraPass* pass_ = nullptr;
  uint64_t passSerial_ = 0;
  MeshProgram* program_ = nullptr;
  const Uniforms* u_ = nullptr;
  int lightsInUse_ = -1;
  bool splatInUse_ = false;
  glm::vec4 lightPosition_[kMaxLights];
  glm::vec3 lightColour_[kMaxLights];
  glm::vec4 lightSpot_[kMaxLights];

  QualitySettings::Detail detail_ = QualitySettings::kDetail[QualitySettings::kHighest];
  float worldScale_ = 1.0f;  // the world's picture against the target's size
  bool perVertex_ = false;   // this frame's lighting is per vertex
  WorldPicture picture_;

  // Reused every frame.
  glm::ivec2 size_{1};
  RenderEnvironment env_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<SkinnedMeshRenderer*> skinned_;
  std::vector<Terrain*> terrains_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<Candidate> candidates_;
  std::vector<CameraPass> passes_;
  std::vector<Draw> draws_;
  std::vector<MeshInstance> instances_;
  std::vector<std::pair<float, Light*>> lightOrder_;
  uint64_t framesSinceSweep_ = 0;
  int hiddenCameras_ = 0;
  bool saidNoCamera_ = false;
  SceneRenderStats stats_;
};

}  // namespace rh
