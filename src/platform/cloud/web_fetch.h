#pragma once
// One blocking transfer of an address, for worker threads: a GET of a table or a picture, or a
// POST of a JSON body. Everything fetched is untrusted, so every transfer has limits:
//   - only http and https addresses, and file addresses inside `localRoot` (the game's own
//     shipped files) when that is set; any other scheme is refused before anything is sent;
//   - redirects are followed only to http and https (a redirect to another scheme fails);
//   - a connect time-out and a time-out for the whole transfer;
//   - a cap on the body: a larger answer fails as soon as the cap is passed;
//   - a status other than 2xx fails.
// A transfer can be cancelled from another thread through the flag it is given.
//
// Nothing here writes to the debug log (it is main-thread only): failures come back as text.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace rh {

struct FetchLimits {
  double connectTimeoutSeconds = 5.0;
  double timeoutSeconds = 10.0;  // the whole transfer
  size_t maxBytes = 512 * 1024;  // the body
  int maxRedirects = 3;
  std::string localRoot;  // a directory file addresses may read from; "" allows none
};

struct FetchResult {
  bool ok = false;
  long status = 0;    // the HTTP status; 0 for files and transfers that never got an answer
  std::string body;   // at most maxBytes
  std::string error;  // why it failed, one line; "" when ok
};

// Whether the address may be fetched under these limits, without fetching it; `why` says why
// not.
bool isFetchableAddress(std::string_view address, const FetchLimits& limits, std::string* why);

// GET `address`. `cancel` (may be null) aborts the transfer when it turns true.
FetchResult fetchAddress(const std::string& address, const FetchLimits& limits,
                         const std::atomic<bool>* cancel);

// POST `jsonBody` to an http or https address (never a file).
FetchResult postJson(const std::string& address, const std::string& jsonBody,
                     const FetchLimits& limits, const std::atomic<bool>* cancel);

// `reference` as the table at `base` names it: an address with a scheme stays as it is; a
// relative one ("cards/a.png", "/img/a.png") is taken from the base's directory or host, as a
// web page's relative links are. A relative reference with a ".." segment, or a base without a
// scheme, gives "" (not resolvable).
std::string resolveReference(std::string_view base, std::string_view reference);

}  // namespace rh
