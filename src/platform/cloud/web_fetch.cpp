/*
 * Carries out one blocking libcurl transfer and turns its outcome into a FetchResult. GET and POST
 * both go through transfer(), which checks the address, sets up a fresh handle, runs it and then
 * sorts the outcome into an error text or a body. The curl callbacks work on a Transfer that lives
 * on the caller's stack, so calls on different threads share nothing but the one-time curl set-up
 * and any cancel flag they are given. resolveReference() is plain text work and touches neither
 * network nor disk.
 */
#include "platform/cloud/web_fetch.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace rh {
namespace {

// Workers may start their first transfers at the same moment. call_once makes the later ones wait
// until the global set-up is complete, not merely begun.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Changes ASCII letters only, so the result does not depend on the locale.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

enum class Scheme { None, Web, File };

Scheme schemeOf(std::string_view address) {
  if (startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://")) {
    return Scheme::Web;
  }
  if (startsWithIgnoringCase(address, "file://")) return Scheme::File;
  return Scheme::None;
}

// Compares whole path components, not characters: "/data/assets2/a" is not inside "/data/assets",
// because "assets2" differs from "assets". Both paths must already be canonical, since ".." and
// links are not resolved here.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

bool isFileInsideRoot(std::string_view address, const std::string& root, std::string* why) {
  const std::string_view path = address.substr(7);
  // Only plain absolute paths: no host part and no escapes that would name another file than
  // the one checked here.
  if (path.empty() || path.front() != '/' || path.find('%') != std::string_view::npos ||
      path.find('?') != std::string_view::npos || path.find('#') != std::string_view::npos) {
    if (why) *why = "not a plain file address";
    return false;
  }
  std::error_code ec;
  // Resolves links and ".." in the part of the path that exists, so a link is judged by where it
  // leads. The path need not exist: a missing file can pass this check and fails later in the
  // transfer.
  const std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, ec);
  if (ec) {
    if (why) *why = "the local folder cannot be read";
    return false;
  }
  const std::filesystem::path canonicalPath =
      std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  if (ec || !isInside(canonicalPath, canonicalRoot)) {
    if (why) *why = "file addresses are read only from the game's own folder";
    return false;
  }
  return true;
}

// State shared between transfer() and the curl callbacks through their user pointer. It must
// outlive curl_easy_perform().
struct Transfer {
  std::string body;
  size_t maxBytes = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

// Curl treats a return value other than the chunk's size as a write error. With maxBytes 10 and 8
// bytes held, a chunk of 2 still fits, while a chunk of 3 makes 11 and is refused whole.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // fails the transfer at once
  }
  t->body.append(data, n);
  return n;
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. The flag is polled, so a
// cancel takes effect at curl's next progress call, not instantly.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<Transfer*>(user);
  return (t->cancel && t->cancel->load()) ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// A null `postBody` means GET. `result.ok` starts out false, so each early return below is a
// failure and only has to set the error text.
FetchResult transfer(const std::string& address, const std::string* postBody,
                     const FetchLimits& limits, const std::atomic<bool>* cancel) {
  FetchResult result;
  std::string why;
  if (!isFetchableAddress(address, limits, &why)) {
    result.error = "refused: " + why;
    return result;
  }
  const bool isFile = schemeOf(address) == Scheme::File;
  if (postBody && isFile) {
    result.error = "refused: values are sent only to http and https addresses";
    return result;
  }
  initialiseCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "the transfer could not be set up";
    return result;
  }
  CURL* c = curl.get();
  Transfer t;
  t.maxBytes = limits.maxBytes;
  t.cancel = cancel;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, isFile ? "file" : "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we run on a worker
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connectTimeoutSeconds * 1000.0));
  // Curl takes whole milliseconds: 10.0 seconds becomes 10000. A value under 0.001 is cut to 0,
  // which curl reads as no time limit.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeoutSeconds * 1000.0));
  // Lets curl refuse an answer by its announced size. An answer that announces none is still held
  // to the cap by onBody().
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; without this line onProgress() would not run and a cancel
  // would go unnoticed.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  if (postBody) {
    // Replaces the form content type that curl would otherwise send with a POST.
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // Curl keeps this pointer and does not copy the body, so the caller's string must stay
    // unchanged until the transfer ends. Setting it also turns the request into a POST.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->c_str());
    // The explicit size keeps curl from measuring the body with strlen, which would stop at a zero
    // byte.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
  }

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  // Must come before the general check below: a stop by onBody() reaches us as a plain write
  // error, and only the flag tells that the size was the cause.
  if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return result;
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "cancelled";
    return result;
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    result.error = "timed out";
    return result;
  }
  if (code != CURLE_OK) {
    // The buffer was zeroed, so an empty first character means curl left no detail and its generic
    // text for the code is used.
    result.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    return result;
  }
  // Curl counts a 404 as a successful transfer, so the status needs its own check. File transfers
  // have status 0 and skip it.
  if (!isFile && (result.status < 200 || result.status > 299)) {
    result.error = "HTTP status " + std::to_string(result.status);
    return result;
  }
  // The body is handed over only here, so a failed result carries none, even if part of it had
  // arrived.
  result.body = std::move(t.body);
  result.ok = true;
  return result;
}

}  // namespace

bool isFetchableAddress(std::string_view address, const FetchLimits& limits, std::string* why) {
  for (const char ch : address) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character without this cast.
    const auto u = static_cast<unsigned char>(ch);
    if (u <= 0x20 || u == 0x7F) {
      if (why) *why = "the address holds spaces or control characters";
      return false;
    }
  }
  switch (schemeOf(address)) {
    case Scheme::Web: {
      const std::string_view rest = address.substr(address.find("://") + 3);
      if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        if (why) *why = "the address names no host";
        return false;
      }
      return true;
    }
    case Scheme::File:
      if (limits.localRoot.empty()) {
        if (why) *why = "only http and https addresses are fetched";
        return false;
      }
      return isFileInsideRoot(address, limits.localRoot, why);
    case Scheme::None:
      break;
  }
  if (why) *why = "only http and https addresses are fetched";
  return false;
}

FetchResult fetchAddress(const std::string& address, const FetchLimits& limits,
                         const std::atomic<bool>* cancel) {
  return transfer(address, nullptr, limits, cancel);
}

FetchResult postJson(const std::string& address, const std::string& jsonBody,
                     const FetchLimits& limits, const std::atomic<bool>* cancel) {
  return transfer(address, &jsonBody, limits, cancel);
}

std::string resolveReference(std::string_view base, std::string_view reference) {
  if (reference.empty()) return {};
  const size_t colon = reference.find(':');
  const size_t slash = reference.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
    return std::string(reference);  // it has a scheme of its own
  }
  // No ".." segments: a relative name stays below the table's own folder.
  for (size_t at = 0; at <= reference.size();) {
    // The last segment ends at the text's size, so "a/.." is seen as "a" and then "..". Stepping
    // past `end` finally puts `at` beyond the size and ends the loop.
    const size_t end = std::min(reference.find('/', at), reference.size());
    if (reference.substr(at, end - at) == "..") return {};
    at = end + 1;
  }
  const size_t schemeEnd = base.find("://");
  if (schemeEnd == std::string_view::npos) return {};
  // Starts after the "://" so that the scheme's own slashes are not taken for the start of the
  // path.
  const size_t pathStart = base.find('/', schemeEnd + 3);
  if (pathStart == std::string_view::npos) {
    // "http://host" with no path: the root is its folder.
    if (reference.front() == '/') return std::string(base) + std::string(reference);
    return std::string(base) + "/" + std::string(reference);
  }
  if (reference.front() == '/') {
    return std::string(base.substr(0, pathStart)) + std::string(reference);
  }
  std::string_view path = base.substr(0, base.find_first_of("?#"));
  const size_t lastSlash = path.rfind('/');
  return std::string(path.substr(0, lastSlash + 1)) + std::string(reference);
}

}  // namespace rh
