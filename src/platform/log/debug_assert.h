#pragma once
// RH_ASSERT(condition, message): a check of a programmer's promise (a broken invariant: an index
// the code itself keeps out of range, a list out of step with its members). In debug builds a
// failed check prints the condition, the place and the message to stderr and stops the program
// at once, so the fault is found where it happens. In release builds the check is not even
// evaluated.
//
// Never use it for anything data can cause: a bad scene file, a missing key, a wrong
// command-line value. Those are reported (see "Reporting errors" in docs/architecture.md) and the
// game goes on.

#ifdef NDEBUG
#define RH_ASSERT(condition, message) ((void)0)
#else
#define RH_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::rh::detail::assertionFailed(#condition, (message), __FILE__, __LINE__))
#endif

namespace rh::detail {

[[noreturn]] void assertionFailed(const char* condition, const char* message, const char* file,
                                  int line);

}  // namespace rh::detail
