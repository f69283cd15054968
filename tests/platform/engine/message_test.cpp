// Messages by name: to one object, down to descendants, up to ancestors, with arguments.

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace rh::engine_test {
namespace {

// Writes "<object>.<operation>(<argument>)" to the journal for each message it receives.
class Listener : public Component {
 public:
  // The four operations differ in parameter type (none, float, int, string), so the tests can see
  // a message argument converted to what the receiving operation takes.
  Listener() {
    defineOperation("hit", &Listener::hit);
    defineOperation("damage", &Listener::damage);
    defineOperation("count", &Listener::count);
    defineOperation("say", &Listener::say);
  }
  void hit() { journal().push_back(object().name() + ".hit()"); }
  // std::to_string prints a float with six decimals, so 2.5f is journaled as "2.500000"; the
  // expected lines depend on that form.
  void damage(float amount) {
    journal().push_back(object().name() + ".damage(" + std::to_string(amount) + ")");
  }
  void count(int n) { journal().push_back(object().name() + ".count(" + std::to_string(n) + ")"); }
  void say(const std::string& text) { journal().push_back(object().name() + ".say(" + text + ")"); }
};

// Defines no operation, so a message passes it by and it does not add to the returned count.
struct Bystander : Component {};

class EngineMessages : public EngineTest {
 protected:
  // Root / Mid / Leaf, with an inactive branch Root / Off / Hidden; a Listener on each.
  EngineMessages()
      : root(engine.createObject("Root")),
        mid(engine.createObject("Mid", &root)),
        leaf(engine.createObject("Leaf", &mid)),
        off(engine.createObject("Off", &root)),
        hidden(engine.createObject("Hidden", &off)) {
    // The Listeners go on while Off is still active. Hidden is never switched off itself; it is
    // inactive through its parent.
    for (SceneObject* o : {&root, &mid, &leaf, &off, &hidden}) o->addComponent<Listener>();
    off.setActive(false);
  }
  // Members are initialised in the order declared here, and a parent's reference is passed on when
  // its child is made. Moving a child above its parent would use a reference that is not bound
  // yet.
  SceneObject& root;
  SceneObject& mid;
  SceneObject& leaf;
  SceneObject& off;
  SceneObject& hidden;
};

TEST_F(EngineMessages, SendReachesEveryComponentThatDefinesTheOperation) {
  mid.addComponent<Bystander>();
  mid.addComponent<Listener>();
  // The count is of components, not objects: Mid holds two Listeners and a Bystander, which gives
  // 2.
  EXPECT_EQ(mid.sendMessage("hit"), 2);
  EXPECT_EQ(takeJournal(), (Lines{"Mid.hit()", "Mid.hit()"}));
}

TEST_F(EngineMessages, ArgumentsArriveConverted) {
  struct Case {
    const char* name;
    MessageArg arg;
    const char* expected;
  };
  // The argument is converted to the operation's parameter type: 3 becomes 3.0, 7.9f loses its
  // fraction and becomes 7, and an empty MessageArg reaches a string operation as an empty string.
  const Case cases[] = {
      {"damage", 2.5f, "Leaf.damage(2.500000)"},
      {"damage", 3, "Leaf.damage(3.000000)"},  // an int to a float operation
      {"count", 7, "Leaf.count(7)"},
      {"count", 7.9f, "Leaf.count(7)"},
      {"say", std::string("boom"), "Leaf.say(boom)"},
      {"say", MessageArg{}, "Leaf.say()"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leaf.sendMessage(c.name, c.arg), 1);
    EXPECT_EQ(takeJournal(), (Lines{c.expected}));
  }
}

TEST_F(EngineMessages, BroadcastReachesActiveDescendantsParentFirst) {
  // Five objects carry a Listener, but the Off branch is skipped, which leaves three.
  EXPECT_EQ(root.broadcastMessage("count", 1), 3);
  EXPECT_EQ(takeJournal(), (Lines{"Root.count(1)", "Mid.count(1)", "Leaf.count(1)"}));
}

TEST_F(EngineMessages, UpwardsReachesTheObjectAndItsAncestors) {
  EXPECT_EQ(leaf.sendMessageUpwards("say", std::string("up")), 3);
  EXPECT_EQ(takeJournal(), (Lines{"Leaf.say(up)", "Mid.say(up)", "Root.say(up)"}));
}

TEST_F(EngineMessages, InactiveObjectsReceiveNothing) {
  ScopedLogCapture log;
  EXPECT_EQ(hidden.sendMessage("hit", {}, Receiver::NotRequired), 0);
  EXPECT_EQ(off.broadcastMessage("hit", {}, Receiver::NotRequired), 0);
  // Hidden and Off are passed over, yet the walk goes on above them and reaches Root, hence 1 and
  // not 0.
  EXPECT_EQ(hidden.sendMessageUpwards("hit", {}, Receiver::NotRequired), 1) << "Root only";
  EXPECT_EQ(takeJournal(), (Lines{"Root.hit()"}));
}

TEST_F(EngineMessages, AMissingReceiverWarnsUnlessNoneIsRequired) {
  ScopedLogCapture log;
  // With no third argument a receiver is required, so a miss returns 0 and also logs a warning.
  // The last words tell the three calls apart: on, under, above.
  EXPECT_EQ(leaf.sendMessage("explode"), 0);
  EXPECT_EQ(root.broadcastMessage("explode"), 0);
  EXPECT_EQ(leaf.sendMessageUpwards("explode"), 0);
  EXPECT_EQ(warningLines(log.sink()),
            (Lines{"Message \"explode\" has no receiver on \"Leaf\"",
                   "Message \"explode\" has no receiver under \"Root\"",
                   "Message \"explode\" has no receiver above \"Leaf\""}));
  // Cleared so that the check below sees what the next three calls log, at whatever level, and not
  // the warnings above.
  log->clear();
  EXPECT_EQ(leaf.sendMessage("explode", {}, Receiver::NotRequired), 0);
  EXPECT_EQ(root.broadcastMessage("explode", {}, Receiver::NotRequired), 0);
  EXPECT_EQ(leaf.sendMessageUpwards("explode", {}, Receiver::NotRequired), 0);
  EXPECT_TRUE(log->entries().empty());
}

}  // namespace
}  // namespace rh::engine_test
