#pragma once
// The start-up the loader targets share: the log off (refusals are expected by the thousand)
// and every component type registered, as the game does, so any type a file names can be built.
// Runs once per process however often it is called.

namespace fuzzing {

void startOnce();

}  // namespace fuzzing
