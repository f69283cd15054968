/*
 * Checks web addresses and passes accepted ones to a replaceable opener function. openInBrowser()
 * runs isOpenableWebAddress() first, so an opener reached that way gets only http and https
 * addresses without spaces or control characters. The opener sits in one slot shared by the whole
 * process, which setBrowserOpener() and ScopedBrowserOpener overwrite. It starts out as
 * systemBrowserOpener(), which launches xdg-open.
 */
#include "platform/browser/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "platform/log/log.h"

extern char** environ;

namespace rh {
namespace {

BrowserOpener& currentOpener() {
  // Made on first use, so it is ready even for a call during the start-up of other static objects.
  static BrowserOpener opener = systemBrowserOpener;
  return opener;
}

// Only the text is folded to lower case, so the prefix must be given in lower case; a capital in
// it would never match.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableWebAddress(std::string_view address) {
  for (const char c : address) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the test below as
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  std::string_view rest;
  if (startsWithIgnoringCase(address, "https://")) {
    rest = address.substr(8);
  } else if (startsWithIgnoringCase(address, "http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  // A host must follow the scheme.
  return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

bool openInBrowser(std::string_view address) {
  if (!isOpenableWebAddress(address)) {
    Log::error("Browser: refused to open \"" + std::string(address) +
               "\": only http and https addresses are opened");
    return false;
  }
  const BrowserOpener& opener = currentOpener();
  // An empty std::function can be installed, and calling one throws.
  if (!opener) {
    Log::warning("Browser: no browser to open " + std::string(address));
    return false;
  }
  return opener(std::string(address));
}

void setBrowserOpener(BrowserOpener opener) {
  currentOpener() = std::move(opener);
}
const BrowserOpener& browserOpener() {
  return currentOpener();
}

bool systemBrowserOpener(const std::string& address) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if ((!display || !*display) && (!wayland || !*wayland)) {
    Log::warning("Browser: no display to show " + address + " on");
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = address;
  // The argument array needs writable, null-terminated strings, hence the local copies, and a null
  // pointer to mark its end.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  // Returns an error number directly. Zero means the launcher was started, not that a page was
  // shown; its exit status is collected later and dropped.
  const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  if (failed != 0) {
    Log::error("Browser: could not start xdg-open for " + address);
    return false;
  }
  // Reaped in the background so the game never waits for the browser.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  Log::info("Browser: opening " + address);
  return true;
}

bool logOnlyBrowserOpener(const std::string& address) {
  Log::info("Browser: not opened (no screen in this run): " + address);
  return false;
}

// saved_ takes its copy before the body replaces the opener. Nested scopes must end in reverse
// order to restore the right one.
ScopedBrowserOpener::ScopedBrowserOpener(BrowserOpener opener) : saved_(currentOpener()) {
  currentOpener() = std::move(opener);
}

ScopedBrowserOpener::~ScopedBrowserOpener() {
  currentOpener() = std::move(saved_);
}

}  // namespace rh
