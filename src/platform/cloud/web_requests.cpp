/*
 * Moves blocking transfers onto worker threads and brings their results back through the
 * main-thread queue. The public requests wrap their work in a function for start(), whose thread
 * owns copies of what it needs and never touches `jobs_`, so that list has no lock. Worker and
 * owner meet only in the shared cancel and finished flags and the poster.
 */
#include "platform/cloud/web_requests.h"

#include <utility>

#include "platform/engine/engine.h"

namespace rh {

WebRequests& WebRequests::of(Engine& engine) {
  return engine.service<WebRequests>();
}

WebRequests::WebRequests(Engine& engine) : poster_(MainThreadQueue::of(engine).poster()) {}

WebRequests::~WebRequests() {
  // Set before the first join so that all running transfers begin to stop together. The joins are
  // needed because destroying a joinable std::thread ends the process.
  cancel_->store(true);
  for (Job& job : jobs_) {
    if (job.thread.joinable()) job.thread.join();
  }
}

void WebRequests::get(std::string address, FetchLimits limits, Done done) {
  start([address = std::move(address), limits = std::move(limits)](
            const std::atomic<bool>* cancel) { return fetchAddress(address, limits, cancel); },
        std::move(done));
}

void WebRequests::post(std::string address, std::string jsonBody, FetchLimits limits, Done done) {
  start([address = std::move(address), body = std::move(jsonBody), limits = std::move(limits)](
            const std::atomic<bool>* cancel) { return postJson(address, body, limits, cancel); },
        std::move(done));
}

void WebRequests::getImage(std::string address, FetchLimits limits, size_t maxPixels,
                           ImageDone done) {
  // A box shared by both functions below, since FetchResult has no place for a picture. The worker
  // fills it before the result is posted; on failure the pointer inside stays null.
  auto image = std::make_shared<std::shared_ptr<const DecodedImage>>();
  start(
      [address = std::move(address), limits = std::move(limits), maxPixels,
       image](const std::atomic<bool>* cancel) {
        FetchResult r = fetchAddress(address, limits, cancel);
        if (!r.ok) return r;
        std::string why;
        std::optional<DecodedImage> decoded = decodeImage(r.body, maxPixels, &why);
        r.body.clear();
        if (!decoded) {
          r.ok = false;
          r.error = why;
          return r;
        }
        *image = std::make_shared<const DecodedImage>(std::move(*decoded));
        return r;
      },
      [done = std::move(done), image](const FetchResult& r) {
        if (done) done(r, *image);
      });
}

size_t WebRequests::running() const {
  size_t n = 0;
  for (const Job& job : jobs_) {
    // Finished jobs stay in the list until they are joined, so its size alone would count too
    // many.
    if (!job.finished->load()) ++n;
  }
  return n;
}

void WebRequests::start(std::function<FetchResult(const std::atomic<bool>*)> work, Done done) {
  joinFinished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([work = std::move(work), done = std::move(done), poster = poster_,
                      cancel = cancel_, finished]() mutable {
    FetchResult result = work(cancel.get());
    // Checked again after the work, so a transfer that completes during shutdown posts nothing.
    if (!cancel->load() && done) {
      poster.post([done = std::move(done), result = std::move(result)] { done(result); });
    }
    finished->store(true);
  });
  jobs_.push_back({std::move(thread), std::move(finished)});
}

void WebRequests::joinFinished() {
  for (size_t i = 0; i < jobs_.size();) {
    if (jobs_[i].finished->load()) {
      // The join must come before the assignment below, because assigning over a joinable
      // std::thread ends the process. The last job then fills the gap, so `i` stays put to look at
      // it next.
      jobs_[i].thread.join();
      jobs_[i] = std::move(jobs_.back());
      jobs_.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace rh
