#pragma once
// Transfers in the background. Each request runs on a thread of its own (a slow address holds
// up nothing else); its result is handed to the main thread through the engine's main-thread
// queue and the callback runs there, at the start of a later frame. When the engine shuts down,
// transfers still running are cancelled and waited for, and their callbacks never run.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/image_decode.h"
#include "platform/cloud/web_fetch.h"
#include "platform/engine/engine_system.h"
#include "platform/mainthread/main_thread_queue.h"

namespace rh {

class Engine;

class WebRequests : public EngineSystem {
 public:
  using Done = std::function<void(const FetchResult&)>;
  // The picture, or null when the fetch or the decoding failed (the result's error says why).
  using ImageDone = std::function<void(const FetchResult&, std::shared_ptr<const DecodedImage>)>;

  // The engine's requests, installed on first use (main thread).
  static WebRequests& of(Engine& engine);

  // Results go through the engine's main-thread queue.
  explicit WebRequests(Engine& engine);
  ~WebRequests() override;
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // GET `address`; `done` runs on the main thread with the result.
  void get(std::string address, FetchLimits limits, Done done);
  // POST a JSON body; `done` runs on the main thread with the result.
  void post(std::string address, std::string jsonBody, FetchLimits limits, Done done);

  // GET a picture and decode it on the worker, under `maxPixels`; the result's body is dropped.
  void getImage(std::string address, FetchLimits limits, size_t maxPixels, ImageDone done);

  // Requests whose thread has not finished yet.
  size_t running() const;

  void onFrameEnd(Engine&) override { joinFinished(); }

 private:
  struct Job {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  void start(std::function<FetchResult(const std::atomic<bool>*)> work, Done done);
  void joinFinished();

  MainThreadPoster poster_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::vector<Job> jobs_;
};

}  // namespace rh
