/*
 * Saves numbered screenshots on Return or by a direct call, raising the counter until the capture
 * service does not report the name as taken.
 */
#include "ui/take_screenshot.h"

#include "platform/input/key_code.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/screen_capture.h"

namespace game {
namespace {

std::string nameFor(int n) {
  return "screenshot" + std::to_string(n) + ".png";
}

}  // namespace

void TakeScreenshot::describe(rh::FieldTable<TakeScreenshot>& f) {
  f.field("screenshotCount", &TakeScreenshot::screenshotCount);
}

void TakeScreenshot::onFrame() {
  if (rh::VirtualInput::of(engine()).getKeyDown(rh::KeyCode::Return)) takeScreenshot();
}

std::string TakeScreenshot::takeScreenshot() {
  rh::ScreenCapture& capture = rh::ScreenCapture::of(engine());
  // From 0, with numbers 1 and 2 taken, the counter ends at 3 and "screenshot3.png" is returned.
  ++screenshotCount;
  std::string name = nameFor(screenshotCount);
  while (capture.taken(name)) name = nameFor(++screenshotCount);
  capture.capture(name);
  return name;
}

}  // namespace game
