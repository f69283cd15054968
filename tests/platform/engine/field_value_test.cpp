// Field values without the JSON library: what a codec saves loads back through its view, and a
// view answers the codecs' questions about a saved value.

#include "platform/engine/field_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/fields.h"

namespace rh {
namespace {

enum class Mood { Calm, Angry };

// Serves both as the element type of Sample's list and as the target of the load error test. The
// defaulted comparison lets one expectation cover a whole vector of waves.
struct Wave {
  std::string name;
  std::vector<int> counts;
  static void describe(FieldTable<Wave>& f) {
    f.field("name", &Wave::name);
    f.field("counts", &Wave::counts);
  }
  bool operator==(const Wave&) const = default;
};

// Has no comparison operator, so the round-trip test checks it field by field. A new member needs
// a line in describe, a non-default value in that test and an expectation of its own; otherwise
// nothing shows whether it was loaded.
struct Sample {
  bool flag = false;
  int8_t small = 0;
  uint32_t mask = 0;
  int64_t big = 0;
  uint64_t huge = 0;
  float ratio = 0;
  double precise = 0;
  std::string text;
  Mood mood = Mood::Calm;
  glm::vec3 where{0};
  // The quaternion constructor takes w first, so this is the identity rotation.
  glm::quat turn{1, 0, 0, 0};
  std::vector<Wave> waves;
  static void describe(FieldTable<Sample>& f) {
    f.field("flag", &Sample::flag);
    f.field("small", &Sample::small);
    f.field("mask", &Sample::mask);
    f.field("big", &Sample::big);
    f.field("huge", &Sample::huge);
    f.field("ratio", &Sample::ratio);
    f.field("precise", &Sample::precise);
    f.field("text", &Sample::text);
    f.field("mood", &Sample::mood);
    f.field("where", &Sample::where);
    f.field("turn", &Sample::turn);
    f.field("waves", &Sample::waves);
  }
};

// Loading needs a context to turn saved references into objects. The records here hold no
// references, so null answers are enough.
class NoReferences : public LoadContext {
 public:
  SceneObject* resolveObject(FieldValue) override { return nullptr; }
  Component* resolveComponent(FieldValue) override { return nullptr; }
  SceneObject* resolveTemplate(const std::string&) override { return nullptr; }
};

TEST(FieldValues, EverySavedFieldLoadsBackToTheSameValue) {
  Sample out;
  // The values set here differ from Sample's defaults, so a field that save or load skipped would
  // fail its expectation. The integers sit at the ends of their ranges, where a narrower or
  // wrongly signed type on the way would change them.
  out.flag = true;
  out.small = -128;
  out.mask = std::numeric_limits<uint32_t>::max();
  out.big = std::numeric_limits<int64_t>::min();
  out.huge = std::numeric_limits<uint64_t>::max();  // only fits when saved unsigned
  // Neither this value nor one third is exact in binary, and both are compared with plain equality
  // below, so rounding on the way would show.
  out.ratio = 0.1f;
  out.precise = 1.0 / 3.0;
  out.text = "a \"quoted\" line";
  out.mood = Mood::Angry;
  out.where = {1.5f, -2, 3e30f};
  out.turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  // The second wave has no counts, so an empty list is also carried inside a filled one.
  out.waves = {{"first", {1, 2}}, {"second", {}}};

  const FieldData saved = FieldCodec<Sample>::save(out);
  Sample in;
  NoReferences ctx;
  FieldCodec<Sample>::load(in, saved.view(), ctx);

  EXPECT_EQ(in.flag, out.flag);
  EXPECT_EQ(in.small, out.small);
  EXPECT_EQ(in.mask, out.mask);
  EXPECT_EQ(in.big, out.big);
  EXPECT_EQ(in.huge, out.huge);
  EXPECT_EQ(in.ratio, out.ratio);
  EXPECT_EQ(in.precise, out.precise);
  EXPECT_EQ(in.text, out.text);
  EXPECT_EQ(in.mood, out.mood);
  EXPECT_EQ(in.where, out.where);
  // The dot product of two unit quaternions is 1 when they are equal, and the tolerance absorbs
  // rounding. The same rotation with every sign flipped would give -1 and fail.
  EXPECT_NEAR(glm::dot(in.turn, out.turn), 1.0f, 1e-6f);
  EXPECT_EQ(in.waves, out.waves);
  // Saved again, the loaded copy is the same value.
  EXPECT_EQ(FieldCodec<Sample>::save(in), saved);
}

TEST(FieldValues, AViewTellsKindsAndMembersOfASavedValue) {
  FieldData record = FieldData::object();
  record.set("count", 3);
  record.set("name", "crate");
  FieldData list = FieldData::array();
  list.push(-1);
  // One whole and one fractional number in the same list, to show that the integer check is made
  // per element and not per list.
  list.push(2.5);
  record.set("list", list);

  const FieldValue v = record.view();
  ASSERT_TRUE(v.isObject());
  EXPECT_EQ(v.size(), 3u);
  EXPECT_TRUE(v.contains("count"));
  EXPECT_FALSE(v.contains("missing"));
  EXPECT_TRUE(v["missing"].isNull()) << "a missing member reads as null, never out of bounds";
  EXPECT_TRUE(v["count"].isInteger());
  EXPECT_EQ(v["count"].asInteger(), 3);
  EXPECT_EQ(v["name"].asString(), "crate");
  EXPECT_TRUE(v["list"][0].isInteger());
  EXPECT_FALSE(v["list"][1].isInteger());
  EXPECT_EQ(v["list"][1].asNumber(), 2.5);
  // The member "name" holds a string, so this look-up goes one level below a value that has no
  // members.
  EXPECT_TRUE(v["name"]["x"].isNull()) << "a member of a non-object reads as null";

  std::vector<std::string> keys;
  v.forEachMember([&](const std::string& key, FieldValue) { keys.push_back(key); });
  // Members come out in alphabetical order, not in the order they were set (count, name, list).
  // The text form below depends on the same order.
  EXPECT_EQ(keys, (std::vector<std::string>{"count", "list", "name"}));
  EXPECT_EQ(v.text(), R"({"count":3,"list":[-1,2.5],"name":"crate"})");
  EXPECT_EQ(v["list"].typeName(), "an array");
}

TEST(FieldValues, LoadErrorsNameTheFieldAndWhatWasFound) {
  FieldData record = FieldData::object();
  FieldData bad = FieldData::array();
  bad.push(1);
  // Element 0 is a valid integer and element 1 is not, so the load fails only after it has read
  // something good.
  bad.push("two");
  record.set("counts", bad);
  Wave w;
  NoReferences ctx;
  try {
    FieldCodec<Wave>::load(w, record.view(), ctx);
    FAIL() << "a string in an int list must not load";
  } catch (const FieldError& e) {
    // The message runs from the outside in: the field, the zero-based index within it, then the
    // expected and found kinds. The string "two" is the second element, hence [1].
    EXPECT_STREQ(e.what(), "field 'counts': [1]: expected an integer, found a string");
  }
  // Appending straight to the field would have left {1} here, as the first element reads without
  // error.
  EXPECT_TRUE(w.counts.empty()) << "a list that fails part way is not half loaded";
}

}  // namespace
}  // namespace rh
