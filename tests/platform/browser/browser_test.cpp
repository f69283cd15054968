/*
 * Runs openInBrowser against openers put in place for a scope and reads the captured log. The
 * opener must be installed before the call, since it receives an accepted address and its result
 * becomes the answer. Scopes nest: the innermost opener is asked, and leaving its scope puts the
 * outer one back.
 */
#include "platform/browser/browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"

namespace rh {
namespace {

struct AddressCase {
  const char* address;
  bool opened;
};

class BrowserTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BrowserTest, OpensOnlyWebAddressesAsOneArgument) {
  std::vector<std::string> opened;
  // It returns true, so a false answer in this test can come only from a refusal ahead of the
  // opener.
  ScopedBrowserOpener recorder([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  ScopedLogCapture log;
  const AddressCase& c = GetParam();
  EXPECT_EQ(openInBrowser(c.address), c.opened);
  if (c.opened) {
    // One call with the text unchanged, so the capitals of the third case survive.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], c.address);
  } else {
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log->containsSubstring("refused to open")) << c.address;
  }
}

// A web scheme alone is not enough: the host must not be empty, and a space or line break after it
// refuses the address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BrowserTest,
    ::testing::Values(AddressCase{"https://example.org/privacy-policy/x", true},
                      AddressCase{"http://example.org/store/apps/developer?id=A", true},
                      AddressCase{"HTTPS://Example.org", true},
                      AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:1", false},
                      AddressCase{"market://details?id=x", false}, AddressCase{"", false},
                      AddressCase{"https://", false}, AddressCase{"https:///path", false},
                      AddressCase{"https://a.org/ --new-window", false},
                      AddressCase{"https://a.org/\n-x", false},
                      AddressCase{"-https://a.org", false}, AddressCase{"/usr/bin/evil", false}));

TEST(Browser, OpenerFailureIsReportedAndScopedOpenerRestores) {
  int outerCalls = 0;
  ScopedBrowserOpener outer([&](const std::string&) {
    ++outerCalls;
    return true;
  });
  {
    ScopedBrowserOpener failing([](const std::string&) { return false; });
    EXPECT_FALSE(openInBrowser("https://example.org"));
  }
  // The failure above was final: the outer opener was not tried in its place.
  EXPECT_EQ(outerCalls, 0);
  EXPECT_TRUE(openInBrowser("https://example.org"));
  EXPECT_EQ(outerCalls, 1);
}

TEST(Browser, LogOnlyOpenerOpensNothing) {
  ScopedBrowserOpener quiet(logOnlyBrowserOpener);
  ScopedLogCapture log;
  EXPECT_FALSE(openInBrowser("https://example.org/x"));
  EXPECT_TRUE(log->containsSubstring("https://example.org/x"));
}

}  // namespace
}  // namespace rh
