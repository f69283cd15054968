/*
 * Keeps a process-wide list of enabled cameras and turns a camera's transform and lens fields into
 * view and projection matrices and screen/world mappings. Enabling and disabling a component edits
 * the list, which main() searches by engine and tag. The projection and the pixel-to-world
 * mappings share the angle from shownFieldOfView(), so a point in front of the camera converts to
 * a pixel and back consistently. Mappings that take a screen size pass it through validScreen()
 * first and return a fallback when it fails.
 */
#include "platform/media/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/media/view_settings.h"

namespace rh {
namespace {

// Every live camera of every engine; a handful at most, so lookups are a short scan.
std::vector<Camera*>& liveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

// NaN fails the >= comparisons and infinity fails isfinite, so callers can divide by either side
// of the size.
bool Camera::validScreen(glm::vec2 size) const {
  if (size.x >= 1.0f && size.y >= 1.0f && std::isfinite(size.x) && std::isfinite(size.y)) {
    return true;
  }
  // Once per camera: these calls sit on per-frame paths.
  if (!warnedScreen_) {
    Log::warning("Camera \"" + object().name() + "\": screen size must be at least 1 x 1 pixels");
    warnedScreen_ = true;
  }
  return false;
}

void Camera::describe(FieldTable<Camera>& f) {
  f.field("fieldOfView", &Camera::fieldOfView);
  f.field("nearClip", &Camera::nearClip);
  f.field("farClip", &Camera::farClip);
  f.field("clearMode", &Camera::clearMode);
  f.field("clearColor", &Camera::clearColor);
  f.field("depth", &Camera::depth);
  f.field("cullingMask", &Camera::cullingMask);
  // Goes through accessors rather than the raw array, so the length of a loaded list is checked.
  f.property<std::vector<float>>("layerCullDistances", &Camera::cullDistanceList,
                                 &Camera::setCullDistanceList);
}

Camera::~Camera() {
  // The list holds raw pointers, so a destroyed camera must not stay in it.
  unlist();
}

void Camera::unlist() {
  auto& list = liveCameras();
  // Erases nothing when the camera isn't listed, so repeated calls are harmless.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::onEnabled() {
  // Keeps one entry per camera and moves a re-enabled camera to the back, behind those already
  // live.
  unlist();
  liveCameras().push_back(this);
}

void Camera::onDisabled() {
  unlist();
}

Camera* Camera::main(const Engine& engine) {
  for (Camera* c : liveCameras()) {
    if (&c->engine() == &engine && c->object().compareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<float> Camera::cullDistanceList() const {
  return {layerCullDistances.begin(), layerCullDistances.end()};
}

void Camera::setCullDistanceList(std::vector<float> distances) {
  if (distances.size() > layerCullDistances.size()) {
    throw FieldError("at most " + std::to_string(kLayerCount) + " layer cull distances");
  }
  // Clearing first makes a short list replace all old values: {50} leaves layers 1 to 31 at 0. The
  // size check comes earlier, so a rejected list changes nothing.
  layerCullDistances.fill(0.0f);
  std::copy(distances.begin(), distances.end(), layerCullDistances.begin());
}

float Camera::cullDistance(int layer) const {
  // Layers outside the array fall back to the far plane, as do negative distances below.
  if (layer < 0 || layer >= kLayerCount) return farClip;
  const float d = layerCullDistances[static_cast<size_t>(layer)];
  return d > 0.0f ? d : farClip;
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation only, so the object's scale does not stretch the view.
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

float Camera::shownFieldOfView() const {
  // The limits keep the tangent of the half angle positive and finite; at 179 degrees it is about
  // 115.
  const float own = std::clamp(fieldOfView, 1e-2f, 179.0f);
  const ViewSettings* view = engine().findService<ViewSettings>();
  if (!view || view->fieldOfView() <= 0.0f || !object().compareTag("MainCamera")) return own;
  return view->mainCameraFieldOfView(own);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  const float nearPlane = std::max(nearClip, 1e-4f);
  // Keeps the depth range from collapsing: near 0.3 with far 0.1 gives a far plane of 0.3003.
  const float farPlane = std::max(farClip, nearPlane * 1.001f);
  const float fov = glm::radians(shownFieldOfView());
  return glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Ray Camera::screenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const {
  const Transform& t = transform();
  if (!validScreen(screenSize)) return {t.position(), t.forward()};
  // Maps pixels to -1..1: on an 800 x 600 screen, (400, 300) becomes (0, 0) and (800, 600) becomes
  // (1, 1).
  const glm::vec2 ndc = pixel / screenSize * 2.0f - 1.0f;
  const float tanHalf = std::tan(glm::radians(shownFieldOfView()) * 0.5f);
  const float aspect = screenSize.x / screenSize.y;
  // With z fixed at 1, multiplying by nearClip puts the ray's origin at that depth. At 60 degrees
  // and 800 x 600, the top right corner is about (0.770, 0.577, 1).
  const glm::vec3 view(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
  const glm::quat rotation = t.rotation();
  return {t.position() + rotation * (view * nearClip), glm::normalize(rotation * view)};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
  if (!validScreen(screenSize)) return glm::vec3(0.0f);
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix(screenSize.x / screenSize.y) * view;
  // On the camera plane itself the point has no screen position; keep the numbers finite.
  const float w = std::abs(clip.w) > 1e-7f ? clip.w : std::copysign(1e-7f, clip.w);
  const glm::vec2 ndc(clip.x / w, clip.y / w);
  // Returns view depth, not clip depth, because screenToWorldPoint() needs it to undo the mapping.
  return {(ndc * 0.5f + 0.5f) * screenSize, view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen, glm::vec2 screenSize) const {
  const Transform& t = transform();
  if (!validScreen(screenSize)) return t.position() + t.forward() * screen.z;
  const glm::vec2 ndc = glm::vec2(screen) / screenSize * 2.0f - 1.0f;
  const float tanHalf = std::tan(glm::radians(shownFieldOfView()) * 0.5f);
  const float aspect = screenSize.x / screenSize.y;
  // Scaling x and y by the depth undoes the perspective divide; at depth 0 every pixel gives the
  // camera's position.
  const glm::vec3 view(ndc.x * tanHalf * aspect * screen.z, ndc.y * tanHalf * screen.z, screen.z);
  return t.position() + t.rotation() * view;
}

}  // namespace rh
