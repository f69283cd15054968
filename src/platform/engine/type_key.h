#pragma once
// A key per C++ type without run-time type information: the address of a variable that exists
// once per type in the whole program.

namespace rh {

template <class T>
const void* typeKey() {
  static const char key = 0;
  return &key;
}

}  // namespace rh
