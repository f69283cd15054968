#pragma once
// Opening web addresses in the system's browser.
//
// Only http and https addresses are opened; anything else (other schemes, relative paths,
// addresses with spaces or control characters, which a launcher could read as more than one
// argument) is refused with a log line. The address goes to the opener as one argument; the
// system opener starts a fixed program (no shell) and never waits for it.
//
// Tests and hosts replace the opener: tests record addresses, the headless host has no screen
// to show a browser on.

#include <functional>
#include <string>
#include <string_view>

namespace rh {

// Opens one checked address; returns whether it was opened.
using BrowserOpener = std::function<bool(const std::string& address)>;

// Checks the address and hands it to the current opener. Returns false (with a log line) for a
// refused address or when the opener could not open it.
bool openInBrowser(std::string_view address);

// Whether openInBrowser would pass the address on: "http://" or "https://" (any letter case)
// followed by a host, and no whitespace or control characters anywhere.
bool isOpenableWebAddress(std::string_view address);

// The opener in use; the default is systemBrowserOpener.
void setBrowserOpener(BrowserOpener opener);
const BrowserOpener& browserOpener();

// Starts "xdg-open <address>" directly (no shell) when there is a display to show it on;
// without one it logs and returns false.
bool systemBrowserOpener(const std::string& address);

// Logs the address and opens nothing (for runs without a screen).
bool logOnlyBrowserOpener(const std::string& address);

// Swaps the opener for the life of the object (tests).
class ScopedBrowserOpener {
 public:
  explicit ScopedBrowserOpener(BrowserOpener opener);
  ~ScopedBrowserOpener();
  ScopedBrowserOpener(const ScopedBrowserOpener&) = delete;
  ScopedBrowserOpener& operator=(const ScopedBrowserOpener&) = delete;

 private:
  BrowserOpener saved_;
};

}  // namespace rh
