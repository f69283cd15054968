/*
 * Makes each platform service exist by asking the engine for it once and dropping the result, so
 * that later callers find it ready rather than setting it up in the middle of a frame.
 */
#include "app/engine_services.h"

#include "platform/adsdk/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/mainthread/main_thread_queue.h"
#include "platform/media/audio_system.h"
#include "platform/media/quality_settings.h"
#include "platform/media/render_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/review/review_service.h"
#include "platform/tween/tweens.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_capture.h"
#include "platform/ui/ui_pointer.h"

namespace rh {

void installEngineServices(Engine& engine) {
  // Services without a place in the frame.
  engine.service<Screen>();
  engine.service<UiPointer>();
  engine.service<QualitySettings>();
  engine.service<RenderSettings>();
  engine.service<Analytics>();
  engine.service<ScreenCapture>();
  // The systems, listed in their frame order (SystemOrder).
  engine.service<VirtualInput>();
  // In the frame order listed here, work posted from other threads gets its turn before the ad
  // network and the systems after it.
  engine.service<MainThreadQueue>();
  engine.service<AdNetwork>();
  engine.service<ReviewService>();
  engine.service<PhysicsWorld>();
  engine.service<AudioSystem>();
  engine.service<Tweens>();
}

}  // namespace rh
