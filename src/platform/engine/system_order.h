#pragma once
// The declared order of the engine's systems. In every phase of the frame (frame begin, physics
// step, late, frame end) the engine calls its systems by this number, lowest first, so the order
// does not depend on which system happened to be installed first. Systems with the same number
// run in the order they were installed. docs/architecture.md states the same order.

namespace rh {

enum class SystemOrder : int {
  // Frame begin.
  Input = 100,       // virtual input: the input script and the bots feed it, then it latches
  MainThread = 200,  // the main-thread queue runs the work other threads posted
  Adverts = 300,     // the local advert network delivers its due events
  Review = 400,      // the store review flow answers
  // Physics step.
  Physics = 500,  // the physics world steps, syncs transforms, reports contacts
  // Late phase.
  Audio = 600,  // audio bookkeeping sees the frame's final state
  // Systems that declare no order (the bots, the input script player, tests) run after all of
  // the above. Services that are not systems (screen, pointer, settings, analytics) have no
  // place in the frame at all.
  Unordered = 1000,
};

}  // namespace rh
