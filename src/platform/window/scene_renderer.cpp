/*
 * Turns the engine's live cameras, meshes, terrains, lights and particles into OpenGL draws.
 * prepare gathers them once, then gives each camera a CameraPass with its lights and its ranges in
 * the shared draw, instance and particle lists. submit replays those passes into an off-screen
 * picture and copies it to the framebuffer that was bound. init has to succeed before either, and
 * submit depends on the lists of the latest prepare, since draws refer to candidates by index.
 * Shaders are built per light count, lighting mode and terrain flag, and the renderer remembers
 * which one is bound to avoid repeated state changes.
 */
#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/material.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/media/quality_settings.h"
#include "platform/media/terrain.h"
#include "platform/window/frame_digest.h"
#include "platform/window/frustum.h"

namespace rh {
namespace {

// The lighting both shading ways share. The light counts are compiled in (DIRECTIONAL_COUNT,
// POINT_COUNT; see meshProgram()): a loop over a count read at run time costs software
// renderers the loop body for every pixel even when it runs no times, and directional and point
// lights loop separately for the same reason.
const char* kLighting = R"(
#define MAX_LIGHTS 8
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uDirectionalDirection[MAX_LIGHTS];  // the way the light shines
uniform vec3 uDirectionalColour[MAX_LIGHTS];
uniform vec4 uPointPosition[MAX_LIGHTS];  // xyz position, w range
uniform vec3 uPointColour[MAX_LIGHTS];
uniform vec4 uPointSpot[MAX_LIGHTS];  // xyz cone axis, w cosine of the half angle (-2: no cone)
vec3 lightAt(vec3 normal, vec3 world) {
  float len = length(normal);
  vec3 n = len > 0.0 ? normal / len : vec3(0.0, 1.0, 0.0);
  vec3 light = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y)
                          : mix(uAmbientEquator, uAmbientGround, -n.y);
  for (int i = 0; i < DIRECTIONAL_COUNT; ++i) {
    light += uDirectionalColour[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
  }
  for (int i = 0; i < POINT_COUNT; ++i) {
    vec3 d = uPointPosition[i].xyz - world;
    float dist = max(length(d), 1e-4);
    vec3 toLight = d / dist;
    float fall = clamp(1.0 - dist / uPointPosition[i].w, 0.0, 1.0);
    float cone = uPointSpot[i].w;
    float inCone = smoothstep(cone, mix(cone, 1.0, 0.15), dot(-toLight, uPointSpot[i].xyz));
    light += uPointColour[i] * (max(dot(n, toLight), 0.0) * fall * fall * inCone);
  }
  return light;
}
)";

// PER_VERTEX lights each corner here and lets the rasteriser blend the light across the
// triangle (the cheap way: per-pixel work is a texture read and a multiply); otherwise the
// fragment shader lights every pixel.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;  // scale xy, offset zw
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
#if PER_VERTEX
out vec3 vLight;
#endif
// The depth-only pass and the shading pass must land on exactly the same depths.
invariant gl_Position;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
#if PER_VERTEX
  vLight = lightAt(vNormal, vWorld);
#endif
  vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
  vUv = vec2(uv.x, 1.0 - uv.y);  // texture rows run top down
  gl_Position = uViewProjection * world;
}
)";

// retile undoes the vertex shader's row flip, scales, then flips again: a v of 0.25 arrives as
// 0.75, and four times the tiles gives 1 - 0.25 * 4 = 0. A layer whose z is 0 gets a mix weight of
// 0 and leaves the colour below it alone. Emission is added after the lighting, so it shows in the
// dark, but before the fog, which still covers it.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
#if PER_VERTEX
in vec3 vLight;
#endif
uniform vec4 uColour;
uniform vec3 uEmission;
uniform sampler2D uMainTexture;
uniform int uUnlit;
uniform vec3 uCameraPosition;
uniform vec4 uFogColour;
uniform vec3 uFog;  // start, end, on
#if SPLAT
uniform sampler2D uSplatMap;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec2 uSplatTiles;     // first-layer tiles per rectangle
uniform vec3 uLayerTiles[3];  // xy tiles per first-layer tile, z 1 while the layer is there
// vUv counts first-layer tiles (rows flipped); the same place in `perTile` times as many tiles.
vec2 retile(vec2 perTile) {
  return vec2(vUv.x * perTile.x, 1.0 - (1.0 - vUv.y) * perTile.y);
}
#endif
out vec4 fragColour;
void main() {
  vec4 base = uColour * texture(uMainTexture, vUv);
#if SPLAT
  // Each later layer over what lies below it, as much as the mask's channel says.
  vec3 mask = texture(uSplatMap, retile(uSplatTiles)).rgb;
  base.rgb = mix(base.rgb, texture(uLayer1, retile(uLayerTiles[0].xy)).rgb, mask.r * uLayerTiles[0].z);
  base.rgb = mix(base.rgb, texture(uLayer2, retile(uLayerTiles[1].xy)).rgb, mask.g * uLayerTiles[1].z);
  base.rgb = mix(base.rgb, texture(uLayer3, retile(uLayerTiles[2].xy)).rgb, mask.b * uLayerTiles[2].z);
#endif
  vec3 rgb = base.rgb;
  if (uUnlit == 0) {
#if PER_VERTEX
    rgb *= vLight;
#else
    rgb *= lightAt(vNormal, vWorld);
#endif
  }
  rgb += uEmission;
  if (uFog.z > 0.5) {
    float d = length(vWorld - uCameraPosition);
    float seen = uFog.y > uFog.x ? clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0)
                                 : (d < uFog.x ? 1.0 : 0.0);
    rgb = mix(uFogColour.rgb, rgb, seen);
  }
  fragColour = vec4(rgb, base.a);
}
)";

// Depth only: laid down before shading so each pixel is shaded once, however many surfaces
// overlap it.
const char* kDepthFragment = R"(
out vec4 fragColour;
void main() { fragColour = vec4(0.0); }
)";

// Materials with this renderQueue or a higher one are blended and drawn after the opaque ones;
// 2999 still counts as opaque.
constexpr int kTransparentQueue = 3000;
// Freed meshes and textures are swept from the caches this often.
constexpr uint64_t kSweepFrames = 600;

// With a buffer bound to GL_ARRAY_BUFFER, glVertexAttribPointer takes a byte offset into it in the
// form of a pointer.
const void* offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

void insertionSortByDepth(std::vector<Camera*>& cameras) {
  // Stable, so cameras of equal depth keep the order they went live in.
  for (size_t i = 1; i < cameras.size(); ++i) {
    Camera* c = cameras[i];
    size_t j = i;
    // The strict comparison stops at an equal depth, which is what keeps the order: depths 1, 0
    // (a), 0 (b) end as 0 (a), 0 (b), 1.
    for (; j > 0 && cameras[j - 1]->depth > c->depth; --j) cameras[j] = cameras[j - 1];
    cameras[j] = c;
  }
}

}  // namespace

// meshes_ is handed the buffer's name, so the buffer must exist first. Members are initialised in
// the order the class declares them, not the order written here, so instanceBuffer_ has to stay
// declared ahead of meshes_. A GL context must already be current.
SceneRenderer::SceneRenderer(GpuTextureCache& textures)
    : textures_(textures),
      instanceBuffer_([] {
        GLuint b = 0;
        glGenBuffers(1, &b);
        return b;
      }()),
      meshes_(instanceBuffer_) {}

SceneRenderer::~SceneRenderer() {
  glDeleteBuffers(1, &instanceBuffer_);
}

bool SceneRenderer::init(const char* header, std::string& error) {
  header_ = header;
  // The common cases now, so a shader that does not compile fails here rather than mid-game.
  for (const bool perVertex : {false, true}) {
    // Each pair is a directional and a point light count. Together with the terrain shader for one
    // directional light this builds eight programs; other combinations are compiled by meshProgram
    // when a draw first needs them.
    for (const glm::ivec2 counts : {glm::ivec2(0, 0), glm::ivec2(1, 0), glm::ivec2(1, 1)}) {
      if (!meshProgram(counts.x, counts.y, perVertex, false, &error)) return false;
    }
    if (!meshProgram(1, 0, perVertex, true, &error)) return false;
  }
  if (!particles_.init(header, error) || !sky_.init(header, error) ||
      !picture_.init(header, error)) {
    return false;
  }
  // The depth program uses the same vertex shader as shading, which with its invariant gl_Position
  // makes both passes agree on depth. The defines are still needed, since GLSL ES does not accept
  // an undefined name in #if.
  const std::string depthHeader =
      header_ +
      "#define DIRECTIONAL_COUNT 0\n#define POINT_COUNT 0\n#define PER_VERTEX 0\n#define SPLAT 0\n";
  if (!depthProgram_.build("depth shader", depthHeader.c_str(), kVertex, kDepthFragment, error))
    return false;
  depthViewProjection_ = depthProgram_.uniform("uViewProjection");
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  // These are the names of Mesa's software rasterisers. The flag affects the world's scale, the
  // choice of per-vertex lighting and the filter used when the picture is copied; a null renderer
  // string counts as hardware.
  software_ = name.find("llvmpipe") != std::string::npos ||
              name.find("softpipe") != std::string::npos ||
              name.find("swrast") != std::string::npos;
  // Clearing a vector keeps its storage, so frames that stay within these sizes do not grow the
  // lists.
  cameras_.reserve(8);
  renderers_.reserve(1024);
  skinned_.reserve(64);
  terrains_.reserve(4);
  candidates_.reserve(1024);
  passes_.reserve(8);
  draws_.reserve(2048);
  instances_.reserve(1024);
  lights_.reserve(32);
  lightOrder_.reserve(32);
  particleSystems_.reserve(64);
  return true;
}

// Finds the shader for one combination, compiling it on the first request. A failed build keeps
// its slot with failed set, so it is logged once and later requests return null at once instead of
// compiling again every frame. The error text is written only by the attempt that fails, not by
// those later requests.
SceneRenderer::MeshProgram* SceneRenderer::meshProgram(int directional, int point, bool perVertex,
                                                       bool splat, std::string* error) {
  // Numbers every combination without overlap, given that both counts lie between 0 and
  // kMaxLights. If kMaxLights is 8, one directional and two point lights give 1 * 9 + 2 = 11;
  // per-vertex lighting then adds one kLightSets and the terrain flag two.
  const size_t slot = static_cast<size_t>(directional * (kMaxLights + 1) + point) +
                      kLightSets * ((perVertex ? 1 : 0) + (splat ? 2 : 0));
  std::unique_ptr<MeshProgram>& p = programs_[slot];
  if (p) return p->failed ? nullptr : p.get();
  p = std::make_unique<MeshProgram>();
  const std::string header = header_ + "#define DIRECTIONAL_COUNT " + std::to_string(directional) +
                             "\n#define POINT_COUNT " + std::to_string(point) +
                             "\n#define PER_VERTEX " + (perVertex ? "1" : "0") +
                             "\n#define SPLAT " + (splat ? "1" : "0") + "\n";
  // The lighting goes into the stage that does it.
  const std::string vertex = std::string(perVertex ? kLighting : "") + kVertex;
  const std::string fragment = std::string(perVertex ? "" : kLighting) + kFragment;
  std::string problem;
  if (!p->program.build(splat ? "terrain shader" : "mesh shader", header.c_str(), vertex.c_str(),
                        fragment.c_str(), problem)) {
    p->failed = true;
    Log::error("Renderer: " + problem);
    if (error) *error = problem;
    return nullptr;
  }
  const GlProgram& g = p->program;
  Uniforms& u = p->u;
  u.viewProjection = g.uniform("uViewProjection");
  u.cameraPosition = g.uniform("uCameraPosition");
  u.colour = g.uniform("uColour");
  u.emission = g.uniform("uEmission");
  u.uvTransform = g.uniform("uUvTransform");
  u.mainTexture = g.uniform("uMainTexture");
  u.unlit = g.uniform("uUnlit");
  u.ambientSky = g.uniform("uAmbientSky");
  u.ambientEquator = g.uniform("uAmbientEquator");
  u.ambientGround = g.uniform("uAmbientGround");
  u.fogColour = g.uniform("uFogColour");
  u.fog = g.uniform("uFog");
  u.directionalDirection = g.uniform("uDirectionalDirection");
  u.directionalColour = g.uniform("uDirectionalColour");
  u.pointPosition = g.uniform("uPointPosition");
  u.pointColour = g.uniform("uPointColour");
  u.pointSpot = g.uniform("uPointSpot");
  if (splat) {
    u.splatMap = g.uniform("uSplatMap");
    u.layers[0] = g.uniform("uLayer1");
    u.layers[1] = g.uniform("uLayer2");
    u.layers[2] = g.uniform("uLayer3");
    u.splatTiles = g.uniform("uSplatTiles");
    u.layerTiles = g.uniform("uLayerTiles");
    // The mask and the blended layers sit on the texture units after the main texture's.
    p->program.use();
    // glUniform1i writes to the program in use, hence the use() before it. The units are the same
    // for every terrain material, so setting them once per program is enough.
    glUniform1i(u.splatMap, kSplatUnit);
    for (size_t i = 0; i < Terrain::kBlendedLayers; ++i) {
      glUniform1i(u.layers[i], kLayerUnit + static_cast<GLint>(i));
    }
    program_ = nullptr;  // whatever was bound is bound again by the next draw
  }
  return p.get();
}

// Adds one surface to this frame's list, or nothing when the mesh, the material or its GPU copy is
// missing. The entry holds plain pointers to the material and GPU mesh, so both must outlive the
// submit that follows, and the list has to be rebuilt by each prepare.
void SceneRenderer::addCandidate(const Component& renderer, const std::shared_ptr<Mesh>& mesh,
                                 const Material* material) {
  if (!mesh || !material) return;
  const GpuMesh* gpu = meshes_.get(mesh);
  if (!gpu) return;
  Candidate c;
  c.material = material;
  c.mesh = gpu;
  c.model = renderer.transform().localToWorld();
  // The box is in world space, where the distance, frustum and light tests of prepareCamera are
  // made.
  c.bounds = mesh->bounds.transformed(c.model);
  c.layer = renderer.object().layer();
  c.transparent = c.material->renderQueue >= kTransparentQueue;
  candidates_.push_back(c);
}

// Collects what is live this frame, once for all cameras; what depends on the view is left to
// prepareCamera. Inactive or disabled components are dropped here, so the later steps do not check
// for them again.
void SceneRenderer::gather(Engine& engine) {
  cameras_.clear();
  hiddenCameras_ = 0;
  engine.findComponents(cameras_);
  std::erase_if(cameras_, [](const Camera* c) { return !c->isActiveAndEnabled(); });
  insertionSortByDepth(cameras_);
  // A camera that clears colour paints over everything drawn before it (every camera covers the
  // whole picture), so the cameras under the last such one would be drawn for nothing.
  for (size_t i = cameras_.size(); i-- > 1;) {
    // The search goes from the topmost camera down to index 1, as nothing lies beneath index 0.
    // With the modes SolidColor, Skybox, DepthOnly it stops at index 1, so one camera is hidden
    // and the last two are drawn.
    const CameraClearMode mode = cameras_[i]->clearMode;
    if (mode == CameraClearMode::Skybox || mode == CameraClearMode::SolidColor) {
      hiddenCameras_ = static_cast<int>(i);
      cameras_.erase(cameras_.begin(), cameras_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }

  renderers_.clear();
  candidates_.clear();
  engine.findComponents(renderers_);
  for (const MeshRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    const MeshFilter* filter = r->object().getComponent<MeshFilter>();
    // Only the first material is used, and the whole mesh is drawn with it.
    if (filter && !r->materials.empty()) addCandidate(*r, filter->mesh, r->materials.front().get());
  }
  // Skinned meshes are drawn in their bind pose: the mesh model has no bone weights to bend by.
  skinned_.clear();
  engine.findComponents(skinned_);
  for (const SkinnedMeshRenderer* r : skinned_) {
    if (r->isActiveAndEnabled() && !r->materials.empty()) {
      addCandidate(*r, r->sharedMesh, r->materials.front().get());
    }
  }
  terrains_.clear();
  engine.findComponents(terrains_);
  for (Terrain* t : terrains_) {
    if (!t->isActiveAndEnabled()) continue;
    for (const TerrainPiece& piece : t->surfacePieces())
      addCandidate(*t, piece.mesh, piece.material);
  }

  lights_.clear();
  engine.findComponents(lights_);
  std::erase_if(lights_, [](const Light* l) { return !l->isActiveAndEnabled(); });

  particleSystems_.clear();
  engine.findComponents(particleSystems_);
  std::erase_if(particleSystems_, [](const ParticleSystem* p) {
    return !p->isActiveAndEnabled() || p->particleCount() == 0;
  });
}

// Does the frame's work that needs no drawing: reads the settings, gathers the scene, culls and
// sorts for each camera, and lays out the instances. The order matters, because prepareCamera
// reads the candidates, lights, detail and environment set before it.
void SceneRenderer::prepare(Engine& engine, glm::ivec2 size) {
  stats_ = {};
  // At least one pixel each way, so a window of zero height does not make the aspect ratio divide
  // by zero.
  size_ = glm::max(size, glm::ivec2(1));
  const RenderSettings* settings = engine.findService<RenderSettings>();
  // The values are copied, so submit draws with the settings as they stood at this point. Without
  // the service the defaults apply.
  env_ = settings ? static_cast<const RenderEnvironment&>(*settings) : RenderEnvironment{};
  const QualitySettings* quality = engine.findService<QualitySettings>();
  detail_ = quality ? quality->detail() : QualitySettings::kDetail[QualitySettings::kHighest];
  worldScale_ = quality ? quality->worldScale(software_)
                        : (software_ ? QualitySettings::kSoftwareRendererScale : 1.0f);
  perVertex_ = detail_.perVertexLighting || (software_ && detail_.perVertexLightingOnSoftware);
  stats_.resolutionScale = worldScale_;
  gather(engine);
  stats_.hiddenCameras = hiddenCameras_;
  // Said once per stretch without a camera, since a black picture is otherwise a puzzle.
  if (cameras_.empty() && !saidNoCamera_) {
    Log::info("Renderer: no live camera; only the UI is drawn");
  }
  saidNoCamera_ = cameras_.empty();
  // resize leaves last frame's passes as they were, so prepareCamera must set every field that
  // submit goes on to read.
  passes_.resize(cameras_.size());
  draws_.clear();
  instances_.clear();
  particles_.beginFrame();
  for (size_t i = 0; i < cameras_.size(); ++i) prepareCamera(*cameras_[i], size_, passes_[i]);
  // One instance per draw, in draw order, so each run of draws is a run of instances.
  for (const Draw& d : draws_) {
    // Instance i belongs to draw i, which bindInstances relies on, so this can run only after
    // every camera has sorted its draws. An object seen by two cameras gets two instances.
    const glm::mat4& model = candidates_[d.candidate].model;
    // Under uneven scaling the model matrix would tilt normals off their surface. For a scale of
    // (2, 1, 1) the inverse transpose scales a normal's x by 0.5 instead; the shader restores its
    // length.
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    MeshInstance inst;
    for (int c = 0; c < 4; ++c) inst.model[c] = model[c];
    for (int c = 0; c < 3; ++c) inst.normal[c] = glm::vec4(normal[c], 0.0f);
    instances_.push_back(inst);
  }
  if (++framesSinceSweep_ >= kSweepFrames) {
    framesSinceSweep_ = 0;
    meshes_.dropUnused();
    textures_.dropUnused();
  }
}

// Says whether the prepared frame is nothing but camera clears, and if so puts a digest of their
// modes and colours, in camera order, into result. Each digest is seeded with the one before. No
// camera at all also gives true, with the digest of no data. On false, result covers only the
// passes before the one that stopped the loop and should be ignored.
bool SceneRenderer::clearsOnly(uint64_t& result) const {
  result = digest(nullptr, 0);
  for (const CameraPass& pass : passes_) {
    // A gradient sky follows the camera's view, so it counts as something 3D.
    if (pass.opaqueEnd != pass.opaqueBegin || pass.transparentEnd != pass.transparentBegin ||
        !pass.particles.empty() || pass.sky) {
      return false;
    }
    const int mode = static_cast<int>(pass.clearMode);
    result = digest(&mode, sizeof(mode), result);
    result = digest(&pass.clearColour, sizeof(pass.clearColour), result);
  }
  return true;
}

// Chooses the lights for one camera and stores them in the pass. Nearness is measured from the
// eye, not from the surfaces, and a light's range plays no part in the choice.
void SceneRenderer::pickLights(const glm::vec3& eye, CameraPass& pass) {
  lightOrder_.clear();
  for (Light* l : lights_) {
    if (l->intensity <= 0.0f) continue;
    // Directional lights first (distance -1), then the nearest others.
    const float d = l->lightType == LightType::Directional
                        ? -1.0f
                        : glm::length(l->transform().position() - eye);
    lightOrder_.emplace_back(d, l);
  }
  std::sort(lightOrder_.begin(), lightOrder_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  pass.directionalCount = pass.pointCount = 0;
  // The limit is shared: if kMaxLights is 8, three directional lights leave room for at most five
  // others, or fewer if the detail level's pointLights is lower.
  const size_t used = std::min(lightOrder_.size(), static_cast<size_t>(kMaxLights));
  const int pointLights = std::clamp(detail_.pointLights, 0, kMaxLights);
  for (size_t k = 0; k < used; ++k) {
    const Light& l = *lightOrder_[k].second;
    // Directional lights were sorted to the front, so everything after this one is a point or spot
    // light too and the loop can end.
    if (l.lightType != LightType::Directional && pass.pointCount >= pointLights) break;
    const glm::vec3 forward = l.transform().forward();
    const glm::vec3 colour = glm::vec3(l.color) * l.intensity;
    if (l.lightType == LightType::Directional) {
      const int i = pass.directionalCount++;
      pass.directionalDirection[i] = forward;
      pass.directionalColour[i] = colour;
      continue;
    }
    const int i = pass.pointCount++;
    // The shader divides by the range, so it must not be zero.
    pass.pointPosition[i] = glm::vec4(l.transform().position(), std::max(l.range, 0.001f));
    pass.pointColour[i] = colour;
    // spotAngle is the full width of the cone: 60 degrees gives a half angle of 30 and a cosine of
    // about 0.866. With the -2 of a point light the shader's smoothstep ends at -1.55, below the
    // least possible dot product of -1, so every direction is fully inside.
    const float halfAngle = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
    // A point light is a cone that takes in everything.
    pass.pointSpot[i] = l.lightType == LightType::Spot ? glm::vec4(forward, std::cos(halfAngle))
                                                       : glm::vec4(0.0f, 0.0f, 0.0f, -2.0f);
  }
}

// Fills one pass and appends the camera's draws to draws_. Cameras are prepared one after another,
// so each one's draws form a single stretch behind those of the cameras before it.
void SceneRenderer::prepareCamera(const Camera& camera, glm::ivec2 size, CameraPass& pass) {
  ++stats_.cameras;
  pass.clearMode = camera.clearMode;
  const glm::vec4 clear = camera.clearMode == CameraClearMode::Skybox && env_.skybox
                              ? env_.skybox->color
                              : camera.clearColor;
  pass.clearColour = glm::vec3(clear);
  pass.sky = camera.clearMode == CameraClearMode::Skybox &&
             skyGradientOf(env_.skybox.get(), pass.skyGradient);
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  pass.viewProjection = camera.projectionMatrix(aspect) * camera.viewMatrix();
  const glm::vec3 eye = camera.transform().position();
  const glm::quat rotation = camera.transform().rotation();
  pass.billboards = {pass.viewProjection, eye, rotation * glm::vec3(1, 0, 0),
                     rotation * glm::vec3(0, 1, 0)};
  const Frustum frustum(pass.viewProjection);

  pickLights(eye, pass);
  pass.opaqueBegin = static_cast<uint32_t>(draws_.size());
  size_t transparentCount = 0;
  for (uint32_t i = 0; i < candidates_.size(); ++i) {
    const Candidate& c = candidates_[i];
    if (!(camera.cullingMask & (1u << c.layer))) continue;
    const float distance = distanceToBox(eye, c.bounds);
    // The detail level scales the camera's own limit: a cull distance of 100 with drawDistance 0.5
    // drops boxes more than 50 away. Surfaces on layers the camera does not show were skipped
    // earlier and are not counted as culled.
    if (distance > camera.cullDistance(c.layer) * detail_.drawDistance ||
        !frustum.intersects(c.bounds)) {
      ++stats_.culled;
      continue;
    }
    // Each surface is shaded only with the point and spot lights whose range reaches it.
    uint8_t lights = 0;
    // Bit l stands for pointPosition[l] of this pass, so lights 0 and 2 give 1 + 4 = 5. The mask
    // has eight bits, which caps the point lights a pass can hold. A light exactly at its range is
    // left out, as its falloff there is zero.
    for (int l = 0; l < pass.pointCount; ++l) {
      const glm::vec4& p = pass.pointPosition[l];
      if (distanceToBox(glm::vec3(p), c.bounds) < p.w) lights |= static_cast<uint8_t>(1u << l);
    }
    // Only transparent draws are sorted by this distance, and they are measured to the box's
    // centre.
    draws_.push_back({i, c.transparent ? glm::length(c.bounds.center() - eye) : distance, lights});
    transparentCount += c.transparent ? 1 : 0;
  }
  // Opaque first, by queue, light set (the shader), material and mesh (runs to batch); then
  // transparent ones by queue and from far to near.
  const auto begin = draws_.begin() + pass.opaqueBegin;
  std::sort(begin, draws_.end(), [this](const Draw& a, const Draw& b) {
    const Candidate& x = candidates_[a.candidate];
    const Candidate& y = candidates_[b.candidate];
    if (x.transparent != y.transparent) return !x.transparent;
    if (x.material->renderQueue != y.material->renderQueue)
      return x.material->renderQueue < y.material->renderQueue;
    if (x.transparent) return a.distance > b.distance;
    if (a.lights != b.lights) return a.lights < b.lights;
    // The order of the addresses means nothing in itself; it only brings equal materials, and then
    // equal meshes, side by side so that drawRange can batch them.
    if (x.material != y.material) return x.material < y.material;
    return x.mesh < y.mesh;
  });
  // The sort put the transparent draws last, so their count fixes the border: starting at 10 with
  // seven draws, two of them transparent, the opaque range is 10 to 15 and the transparent one 15
  // to 17.
  pass.transparentEnd = static_cast<uint32_t>(draws_.size());
  pass.opaqueEnd = pass.transparentBegin =
      pass.transparentEnd - static_cast<uint32_t>(transparentCount);

  pass.particles = particles_.add(particleSystems_, camera.cullingMask, detail_.particles);
  stats_.pointLights += pass.pointCount;
  stats_.particles += static_cast<int>(pass.particles.end - pass.particles.begin);
}

// Draws what prepare laid out. It reads the lists without changing them.
void SceneRenderer::submit(glm::vec4 fade, glm::vec4 hidden) {
  GLint bound = 0;
  // Read before picture_.bind replaces the binding, so that the finished picture can be copied to
  // the caller's framebuffer.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const GLuint target = static_cast<GLuint>(bound);
  // Fractions are cut off: 1281 by 721 at a scale of 0.5 becomes 640 by 360. The lower limit of
  // one pixel keeps a tiny window from asking for an empty picture.
  const glm::ivec2 drawn = worldScale_ < 1.0f
                               ? glm::max(glm::ivec2(glm::vec2(size_) * worldScale_), glm::ivec2(1))
                               : size_;
  // Without a camera there is only black to draw, at full size. The world is drawn into a
  // picture of its own with depth (below full resolution a smaller one) and copied over the
  // target.
  const bool world = !passes_.empty() && picture_.bind(drawn);
  stats_.drawnSize = world ? drawn : size_;
  glViewport(0, 0, stats_.drawnSize.x, stats_.drawnSize.y);
  if (world) {
    submitPasses();
    // A software renderer stretches the small picture in blocks: smoothing it costs about as
    // much as drawing the whole world again.
    picture_.copyTo(target, size_, !software_, fade, hidden);
    glViewport(0, 0, size_.x, size_.y);
  } else {
    // Also reached when the picture could not be bound, so the target is bound again explicitly.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // The fade colour laid over black comes to its colour times its alpha: white at 0.25 gives a
    // quarter grey.
    const glm::vec3 black = glm::vec3(fade) * fade.a;
    glClearColor(black.r, black.g, black.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

// Uploads the instances and particles of all cameras, sets the common GL state and runs the passes
// in depth order. The caller must have checked that there is at least one pass, since the first is
// read without a test.
void SceneRenderer::submitPasses() {
  // glClear obeys the depth mask, so depth writes have to be on before any clear.
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  // A first camera that clears everything makes this clear redundant; any other needs it.
  const bool firstClearsAll = passes_.front().clearMode == CameraClearMode::Skybox ||
                              passes_.front().clearMode == CameraClearMode::SolidColor;
  if (!firstClearsAll) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances_.size() * sizeof(MeshInstance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // A fresh store each frame, so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
  }
  // One upload serves every camera; each pass then draws its own range of it.
  particles_.upload();

  glEnable(GL_DEPTH_TEST);
  // Shading after the depth pass meets depths equal to its own, which GL_LESS would reject,
  // leaving those surfaces undrawn.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);  // front faces are counter-clockwise on screen (see mesh.h)
  glDisable(GL_BLEND);
  for (const CameraPass& pass : passes_) submitPass(pass);
  glBindVertexArray(0);
}

// Draws one camera: clear, depth pass if used, opaque surfaces, sky, transparent surfaces,
// particles. It expects colour and depth writes on and blending off, and each step that changes
// these puts them back for the next camera.
void SceneRenderer::submitPass(const CameraPass& pass) {
  switch (pass.clearMode) {
    case CameraClearMode::Skybox:
    case CameraClearMode::SolidColor:
      glClearColor(pass.clearColour.r, pass.clearColour.g, pass.clearColour.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearMode::DepthOnly:
      // The colours of the cameras below stay, while their depths go, so this camera's surfaces
      // appear on top of them.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearMode::Nothing:
      break;
  }

  if (depthPrepass() && pass.opaqueEnd > pass.opaqueBegin) {
    depthProgram_.use();
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, &pass.viewProjection[0][0]);
    // Only depth is wanted here. The mask must be lifted again before shading, or nothing would
    // show.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawDepth(pass.opaqueBegin, pass.opaqueEnd);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  pass_ = &pass;
  // A new number marks the per-camera uniforms of every program as out of date, so useProgram
  // sends them again on first use.
  ++passSerial_;
  program_ = nullptr;
  // No light mask equals -1, so the first draw is bound to go through useProgram.
  lightsInUse_ = -1;
  glActiveTexture(GL_TEXTURE0);

  drawRange(pass.opaqueBegin, pass.opaqueEnd);
  if (pass.sky) {
    sky_.draw(pass.viewProjection, pass.skyGradient);
    program_ = nullptr;  // the mesh shaders are bound again by the next draw
    lightsInUse_ = -1;
  }
  if (pass.transparentEnd > pass.transparentBegin) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depths but write none, so they do
    // not cut off what is blended after them.
    glDepthMask(GL_FALSE);
    drawRange(pass.transparentBegin, pass.transparentEnd);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  particles_.draw(pass.particles, pass.billboards, env_);
}

// Binds the shader for one light mask and sends what it needs. The lights picked by the mask are
// packed to the front of the arrays: mask 5 with three point lights stores lights 0 and 2 at
// places 0 and 1 and asks for a shader with two. Returns false, with the bound state unchanged,
// when that shader could not be built.
bool SceneRenderer::useProgram(uint8_t lights, bool splat) {
  const CameraPass& pass = *pass_;
  int count = 0;
  for (int l = 0; l < pass.pointCount; ++l) {
    if (!(lights & (1u << l))) continue;
    lightPosition_[count] = pass.pointPosition[l];
    lightColour_[count] = pass.pointColour[l];
    lightSpot_[count] = pass.pointSpot[l];
    ++count;
  }
  MeshProgram* program = meshProgram(pass.directionalCount, count, perVertex_, splat);
  if (!program) return false;
  const Uniforms& u = program->u;
  // Masks 1 and 2 both mean one point light and share a program, so a change of lights need not
  // change the program.
  if (program != program_) {
    program->program.use();
    program_ = program;
    u_ = &u;
  }
  // What stays the same for the whole camera, once per program and camera.
  if (program->passSerial != passSerial_) {
    // Uniform values stay with their program, so returning to it within the same pass needs none
    // of these again.
    program->passSerial = passSerial_;
    const glm::vec3& eye = pass.billboards.eye;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
    glUniform3fv(u.cameraPosition, 1, &eye[0]);
    glUniform3fv(u.ambientSky, 1, &env_.ambientSkyColor[0]);
    glUniform3fv(u.ambientEquator, 1, &env_.ambientEquatorColor[0]);
    glUniform3fv(u.ambientGround, 1, &env_.ambientGroundColor[0]);
    glUniform4fv(u.fogColour, 1, &env_.fogColor[0]);
    const glm::vec3 fog(env_.fogStartDistance, env_.fogEndDistance, env_.fog ? 1.0f : 0.0f);
    glUniform3fv(u.fog, 1, &fog[0]);
    if (pass.directionalCount > 0) {
      glUniform3fv(u.directionalDirection, pass.directionalCount, &pass.directionalDirection[0][0]);
      glUniform3fv(u.directionalColour, pass.directionalCount, &pass.directionalColour[0][0]);
    }
    glUniform1i(u.mainTexture, 0);
  }
  // Sent on every call, as the same program may now be serving a different set of lights.
  if (count > 0) {
    glUniform4fv(u.pointPosition, count, &lightPosition_[0][0]);
    glUniform3fv(u.pointColour, count, &lightColour_[0][0]);
    glUniform4fv(u.pointSpot, count, &lightSpot_[0][0]);
  }
  lightsInUse_ = lights;
  splatInUse_ = splat;
  return true;
}

// Writes through u_ to the program in use, so a successful useProgram must come first. A material
// without an emission colour gets zero, which adds nothing.
void SceneRenderer::setMaterial(const Material& m) {
  glUniform4fv(u_->colour, 1, &m.color[0]);
  const glm::vec4 emission = m.getColor("emission", glm::vec4(0.0f));
  glUniform3fv(u_->emission, 1, &emission[0]);
  const glm::vec4 uv(m.mainTextureScale, m.mainTextureOffset);
  glUniform4fv(u_->uvTransform, 1, &uv[0]);
  // Any shader name containing Unlit counts, whereas drawRange takes only the exact name Terrain
  // for layered ground.
  glUniform1i(u_->unlit, m.shader.find("Unlit") != std::string::npos ? 1 : 0);
  if (splatInUse_) setTerrainLayers(m);
  // Goes to whichever texture unit is active, which has to be unit 0, where uMainTexture reads.
  glBindTexture(GL_TEXTURE_2D, textures_.get(m.mainTexture));
}

void SceneRenderer::setTerrainLayers(const Material& m) {
  static constexpr std::string_view kLayerNames[Terrain::kBlendedLayers] = {"_Layer1", "_Layer2",
                                                                            "_Layer3"};
  static constexpr std::string_view kTileNames[Terrain::kBlendedLayers] = {
      "_LayerTiles1", "_LayerTiles2", "_LayerTiles3"};
  const glm::vec4 splatTiles = m.getColor("_SplatTiles", glm::vec4(1.0f));
  glUniform2f(u_->splatTiles, splatTiles.x, splatTiles.y);
  glm::vec3 tiles[Terrain::kBlendedLayers];
  for (size_t i = 0; i < Terrain::kBlendedLayers; ++i) {
    // The default has 0 in z, so a layer without tile values is switched off in the shader, though
    // its texture is still looked up and bound.
    tiles[i] = glm::vec3(m.getColor(kTileNames[i], glm::vec4(1.0f, 1.0f, 0.0f, 0.0f)));
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kLayerUnit + i));
    glBindTexture(GL_TEXTURE_2D, textures_.get(m.getTexture(kLayerNames[i])));
  }
  glUniform3fv(u_->layerTiles, Terrain::kBlendedLayers, &tiles[0][0]);
  glActiveTexture(GL_TEXTURE0 + kSplatUnit);
  glBindTexture(GL_TEXTURE_2D, textures_.get(m.getTexture("_SplatMap")));
  // setMaterial binds the main texture right after this and counts on unit 0 being active.
  glActiveTexture(GL_TEXTURE0);
}

// Points the mesh's vertex array at the instances from start on, so that instance 0 of the next
// draw is draws_[start]. The attribute pointers take the buffer bound to GL_ARRAY_BUFFER at the
// time of the call, and a vertex array does not bring that binding with it, so callers bind
// instanceBuffer_ first.
void SceneRenderer::bindInstances(const GpuMesh& mesh, uint32_t start) {
  glBindVertexArray(mesh.vao);
  // No base-instance in GLES 3.0: point the instance attributes at this run instead.
  const size_t base = start * sizeof(MeshInstance);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(GpuMeshCache::kModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          offset(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
  }
  for (GLuint c = 0; c < 3; ++c) {
    glVertexAttribPointer(GpuMeshCache::kNormalMatrix + c, 4, GL_FLOAT, GL_FALSE,
                          sizeof(MeshInstance),
                          offset(base + offsetof(MeshInstance, normal) + c * sizeof(glm::vec4)));
  }
}

// Lays down depth for a range of opaque draws. Material and lights do not matter here, so
// neighbouring draws that share a mesh go into one call even where drawRange has to split them.
void SceneRenderer::drawDepth(uint32_t begin, uint32_t end) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  uint32_t start = begin;
  while (start < end) {
    const GpuMesh* mesh = candidates_[draws_[start].candidate].mesh;
    uint32_t stop = start + 1;
    while (stop < end && candidates_[draws_[stop].candidate].mesh == mesh) ++stop;
    bindInstances(*mesh, start);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(stop - start));
    ++stats_.depthDrawCalls;
    start = stop;
  }
}

// Shades a range of sorted draws in runs that share material, mesh and lights. For meshes A, A, B
// with the same material and lights it makes two calls, of two instances and one. Only neighbours
// are joined, so the order from prepareCamera is kept, which blending depends on.
void SceneRenderer::drawRange(uint32_t begin, uint32_t end) {
  if (begin >= end) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const Material* boundMaterial = nullptr;
  uint32_t start = begin;
  while (start < end) {
    const Draw& firstDraw = draws_[start];
    const Candidate& first = candidates_[firstDraw.candidate];
    uint32_t stop = start + 1;
    while (stop < end) {
      const Draw& next = draws_[stop];
      const Candidate& c = candidates_[next.candidate];
      if (c.material != first.material || c.mesh != first.mesh || next.lights != firstDraw.lights)
        break;
      ++stop;
    }
    const bool splat = first.material->shader == "Terrain";
    if (firstDraw.lights != lightsInUse_ || splat != splatInUse_) {
      const MeshProgram* before = program_;
      // Without a shader the whole run is skipped rather than drawn with the one still bound.
      if (!useProgram(firstDraw.lights, splat)) {
        start = stop;
        continue;
      }
      // Material values are the program's own state.
      if (program_ != before) boundMaterial = nullptr;
    }
    // Has to follow useProgram, since the values go to the program bound there. Runs that differ
    // only in mesh reuse them.
    if (first.material != boundMaterial) {
      setMaterial(*first.material);
      boundMaterial = first.material;
    }
    bindInstances(*first.mesh, start);
    glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(stop - start));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(stop - start);
    start = stop;
  }
}

}  // namespace rh
