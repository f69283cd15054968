#pragma once
// RH_ADDRESS_SANITIZER is 1 in a build with the address sanitizer, whichever compiler made it:
// GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define RH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RH_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef RH_ADDRESS_SANITIZER
#define RH_ADDRESS_SANITIZER 0
#endif
