#pragma once
// Field values as the codecs see them, without the JSON library: `FieldValue` is a read-only
// view of one value of a parsed scene, template or material file (what a field loads from);
// `FieldData` owns a value a field was saved to (the debug inspector shows and restores it, the
// determinism test hashes its text). Only the loaders' sources see the JSON behind them, through
// fields_json.h.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace rh {

struct JsonAccess;

// A view of one value inside a document that outlives it (the loader keeps the document while
// it builds). Cheap to copy: it is one pointer.
class FieldValue {
 public:
  bool isNull() const;
  bool isBool() const;
  bool isNumber() const;
  bool isInteger() const;   // a number written without a fraction or an exponent
  bool isUnsigned() const;  // an integer beyond the range of long long's negative half
  bool isString() const;
  bool isArray() const;
  bool isObject() const;

  // Each of these requires the matching is*() to hold.
  bool asBool() const;
  long long asInteger() const;
  unsigned long long asUnsigned() const;
  double asNumber() const;
  const std::string& asString() const;

  // Arrays and objects: the number of items or members; 0 for anything else.
  size_t size() const;
  // The i-th item of an array (i < size()). Any integer type, so that [0] is not taken for a
  // null key.
  FieldValue item(size_t i) const;
  template <class I>
  requires std::is_integral_v<I> FieldValue operator[](I i) const {
    return item(static_cast<size_t>(i));
  }
  // Objects: whether a member is there, and the member (null when it is missing or this is not
  // an object).
  bool contains(std::string_view key) const;
  FieldValue operator[](std::string_view key) const;
  FieldValue operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  // Every member of an object, in the document's order of keys.
  void forEachMember(
      const std::function<void(const std::string& key, FieldValue value)>& visit) const;

  // "null", "an object", "an array", "a string", "a boolean", "a number": for error lines.
  std::string typeName() const;
  // The value as compact JSON text, for error lines.
  std::string text() const;

 private:
  friend struct JsonAccess;
  explicit FieldValue(const void* node) : node_(node) {}
  const void* node_;
};

// An owned value: null, a boolean, a number, a string, an array or an object. Codecs save to it.
class FieldData {
 public:
  FieldData();  // null
  FieldData(std::nullptr_t);
  FieldData(bool b);
  FieldData(double x);
  FieldData(const char* s);
  FieldData(std::string s);
  FieldData(std::string_view s) : FieldData(std::string(s)) {}
  // Whole numbers keep their signedness, as scene files write them.
  template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) FieldData(I i)
      : FieldData(Whole{}, std::is_signed_v<I>, static_cast<long long>(i),
                  static_cast<unsigned long long>(i)) {}

  static FieldData array();
  static FieldData object();

  FieldData(const FieldData& other);
  FieldData(FieldData&& other) noexcept;
  FieldData& operator=(const FieldData& other);
  FieldData& operator=(FieldData&& other) noexcept;
  ~FieldData();

  // Arrays: adds an item at the end. Objects: sets a member.
  void push(FieldData item);
  void set(const std::string& key, FieldData value);

  FieldValue view() const;
  // Compact JSON text, the same for equal values.
  std::string text() const;
  bool operator==(const FieldData& other) const;

 private:
  friend struct JsonAccess;
  struct Node;  // the JSON library's value
  struct Whole {};
  FieldData(Whole, bool isSigned, long long s, unsigned long long u);
  explicit FieldData(std::unique_ptr<Node> node);

  std::unique_ptr<Node> node_;
};

}  // namespace rh
