/*
 * Puts the JSON library behind two types. FieldValue forwards its questions to a JSON value it
 * only points at, and a lookup that finds nothing yields a view of one shared null rather than an
 * error. FieldData owns its JSON in a heap node, builds it up through push and set, and hands out
 * a FieldValue onto it through view(). The as*() readers expect the matching is*() test to have
 * been made first.
 */
#include "platform/engine/field_value.h"

#include "platform/engine/fields_json.h"
#include "platform/log/debug_assert.h"

namespace rh {
namespace {

// A view keeps only a pointer, so the null it refers to must outlive every view; a static does.
const Json& nullJson() {
  static const Json null;
  return null;
}

}  // namespace

// ---- FieldValue ----

bool FieldValue::isNull() const {
  return jsonOf(*this).is_null();
}
bool FieldValue::isBool() const {
  return jsonOf(*this).is_boolean();
}
bool FieldValue::isNumber() const {
  return jsonOf(*this).is_number();
}
// Holds for unsigned values too, so code that treats the two differently must ask isUnsigned()
// first.
bool FieldValue::isInteger() const {
  return jsonOf(*this).is_number_integer();
}
// The parser stores a whole number without a minus sign as unsigned, so a plain 5 in a file counts
// here, not only huge values.
bool FieldValue::isUnsigned() const {
  return jsonOf(*this).is_number_unsigned();
}
bool FieldValue::isString() const {
  return jsonOf(*this).is_string();
}
bool FieldValue::isArray() const {
  return jsonOf(*this).is_array();
}
bool FieldValue::isObject() const {
  return jsonOf(*this).is_object();
}

bool FieldValue::asBool() const {
  RH_ASSERT(isBool(), "asBool on a value that is not a boolean");
  return jsonOf(*this).get<bool>();
}
long long FieldValue::asInteger() const {
  RH_ASSERT(isInteger(), "asInteger on a value that is not an integer");
  return jsonOf(*this).get<long long>();
}
unsigned long long FieldValue::asUnsigned() const {
  RH_ASSERT(isUnsigned(), "asUnsigned on a value that is not an unsigned integer");
  return jsonOf(*this).get<unsigned long long>();
}
double FieldValue::asNumber() const {
  RH_ASSERT(isNumber(), "asNumber on a value that is not a number");
  return jsonOf(*this).get<double>();
}
const std::string& FieldValue::asString() const {
  RH_ASSERT(isString(), "asString on a value that is not a string");
  // Refers to the string inside the document, so it is good only as long as that document is.
  return jsonOf(*this).get_ref<const std::string&>();
}

size_t FieldValue::size() const {
  const Json& j = jsonOf(*this);
  // The library's own size() is 1 for a string or a number, hence the test.
  return j.is_structured() ? j.size() : 0;
}

FieldValue FieldValue::item(size_t i) const {
  RH_ASSERT(isArray() && i < size(), "array item out of range");
  return fieldValueOf(jsonOf(*this)[i]);
}

bool FieldValue::contains(std::string_view key) const {
  const Json& j = jsonOf(*this);
  return j.is_object() && j.find(key) != j.end();
}

FieldValue FieldValue::operator[](std::string_view key) const {
  const Json& j = jsonOf(*this);
  // Answering with a null view lets lookups be chained: value["a"]["b"] is null when "a" is
  // missing.
  if (!j.is_object()) return fieldValueOf(nullJson());
  const auto it = j.find(key);
  return fieldValueOf(it == j.end() ? nullJson() : *it);
}

void FieldValue::forEachMember(
    const std::function<void(const std::string& key, FieldValue value)>& visit) const {
  const Json& j = jsonOf(*this);
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) visit(it.key(), fieldValueOf(it.value()));
}

std::string FieldValue::typeName() const {
  switch (jsonOf(*this).type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "a value of another kind";
  }
}

std::string FieldValue::text() const {
  return jsonOf(*this).dump();
}

// ---- FieldData ----

FieldData::FieldData() : node_(std::make_unique<Node>()) {}
FieldData::FieldData(std::nullptr_t) : FieldData() {}
FieldData::FieldData(bool b) : node_(std::make_unique<Node>(Node{Json(b)})) {}
FieldData::FieldData(double x) : node_(std::make_unique<Node>(Node{Json(x)})) {}
FieldData::FieldData(const char* s) : node_(std::make_unique<Node>(Node{Json(s)})) {}
FieldData::FieldData(std::string s) : node_(std::make_unique<Node>(Node{Json(std::move(s))})) {}
// The caller passes the number in both forms and isSigned picks the true one: -1 arrives as s = -1
// and u = 18446744073709551615, and s is kept.
FieldData::FieldData(Whole, bool isSigned, long long s, unsigned long long u)
    : node_(std::make_unique<Node>(Node{isSigned ? Json(s) : Json(u)})) {}
FieldData::FieldData(std::unique_ptr<Node> node) : node_(std::move(node)) {}

FieldData FieldData::array() {
  return fieldDataOf(Json::array());
}
FieldData FieldData::object() {
  return fieldDataOf(Json::object());
}

FieldData::FieldData(const FieldData& other) : node_(std::make_unique<Node>(*other.node_)) {}
// The source is left without a node, so afterwards it may only be assigned to or destroyed.
FieldData::FieldData(FieldData&& other) noexcept = default;
FieldData& FieldData::operator=(const FieldData& other) {
  // The copy is complete before the old node is released, so a failed allocation leaves this value
  // as it was.
  if (this != &other) node_ = std::make_unique<Node>(*other.node_);
  return *this;
}
FieldData& FieldData::operator=(FieldData&& other) noexcept = default;
FieldData::~FieldData() = default;

void FieldData::push(FieldData item) {
  RH_ASSERT(node_->json.is_array(), "push on a value that is not an array");
  node_->json.push_back(std::move(item.node_->json));
}

void FieldData::set(const std::string& key, FieldData value) {
  RH_ASSERT(node_->json.is_object(), "set on a value that is not an object");
  // A member already under this key is replaced.
  node_->json[key] = std::move(value.node_->json);
}

// The view points into the heap node: assigning to this FieldData or destroying it ends the view's
// life.
FieldValue FieldData::view() const {
  return fieldValueOf(node_->json);
}

std::string FieldData::text() const {
  return node_->json.dump();
}

bool FieldData::operator==(const FieldData& other) const {
  return node_->json == other.node_->json;
}

}  // namespace rh
