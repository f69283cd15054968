#pragma once
// The platform's services, installed by the shared start-up before anything else touches the
// engine. Each system's place in the frame is its declared SystemOrder, so installing them here
// (rather than on first use, wherever that happens to be) only fixes when they are made; the
// frame order is the same either way.

namespace rh {

class Engine;

void installEngineServices(Engine& engine);

}  // namespace rh
