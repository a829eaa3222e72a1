// Calls by name: methods, arguments, messages and bindings.
#include <gtest/gtest.h>

#include "engine/core/registry_impl.h"
#include "engine/platform/log.h"

using namespace engine;

namespace {

class Target : public Behaviour {
  ENGINE_COMPONENT(Target)
  std::vector<std::string> got;
  void Plain() { got.push_back("plain"); }
  void WithInt(int n) { got.push_back("int " + std::to_string(n)); }
  void WithFloat(float f) { got.push_back("float " + std::to_string(static_cast<int>(f * 10))); }
  void WithBool(bool b) { got.push_back(b ? "on" : "off"); }
  void WithText(const std::string& s) { got.push_back("text " + s); }
  void WithObject(SceneObject g) { got.push_back("object " + g.name()); }
};
void Target::describe(TypeBuilder<Target>& t) {
  t.method("Plain", &Target::Plain)
      .method("WithInt", &Target::WithInt)
      .method("WithFloat", &Target::WithFloat)
      .method("WithBool", &Target::WithBool)
      .method("WithText", &Target::WithText)
      .method("WithObject", &Target::WithObject);
}
ENGINE_REGISTER(Target)

class Other : public Behaviour {
  ENGINE_COMPONENT(Other)
  int plain = 0;
  void Plain() { ++plain; }
};
void Other::describe(TypeBuilder<Other>& t) { t.method("Plain", &Other::Plain); }
ENGINE_REGISTER(Other)

struct Calls : ::testing::Test {
  void SetUp() override {
    log::setEcho(false);
    log::clear();
    obj = e.createObject("T");
    t = obj.add<Target>();
  }
  void TearDown() override { log::setEcho(true); }
  Engine e;
  SceneObject obj;
  Ref<Target> t;
};

TEST_F(Calls, ArgumentsAreConvertedOrRefused) {
  struct Case {
    const char* method;
    MethodArg arg;
    const char* expected;  // nullptr: refused
  };
  auto named = e.createObject("Named");
  const Case cases[] = {
      {"Plain", {}, "plain"},
      {"WithInt", 3, "int 3"},
      {"WithInt", 2.7f, "int 2"},
      {"WithFloat", 2, "float 20"},
      {"WithBool", true, "on"},
      {"WithBool", 0, "off"},
      {"WithText", std::string("hi"), "text hi"},
      {"WithObject", named, "object Named"},
      {"WithInt", MethodArg{}, nullptr},
      {"WithObject", 1, nullptr},
  };
  for (const Case& c : cases) {
    t->got.clear();
    if (c.expected) {
      callMethod(*t, c.method, c.arg);
      ASSERT_EQ(t->got.size(), 1u) << c.method;
      EXPECT_EQ(t->got[0], c.expected);
    } else {
      EXPECT_THROW(callMethod(*t, c.method, c.arg), EngineError) << c.method;
    }
  }
  EXPECT_THROW(callMethod(*t, "Missing"), EngineError);
  EXPECT_EQ(Registry::instance().find("Target"), &Target::staticType());
}

TEST_F(Calls, MessagesReachEveryBehaviourThatHasTheMethod) {
  auto o = obj.add<Other>();
  EXPECT_EQ(obj.callByName("Plain"), 2);
  EXPECT_EQ(o->plain, 1);
  EXPECT_EQ(t->got, (std::vector<std::string>{"plain"}));
  EXPECT_EQ(obj.callByName("WithInt", 4), 1);
  EXPECT_EQ(t->got.back(), "int 4");
  EXPECT_EQ(obj.callByName("Nothing"), 0);
}

TEST_F(Calls, BindingsCallTheirMethodWithTheirArgumentOrTheCallersValue) {
  Binding fixed{obj, "Target", "WithInt", 7};
  Binding dynamic{obj, "Target", "WithFloat", {}};
  Binding anyType{obj, "", "WithBool", {}};
  EXPECT_TRUE(fixed.call(1));
  EXPECT_TRUE(dynamic.call(0.5f));
  EXPECT_TRUE(anyType.call(true));
  EXPECT_EQ(t->got, (std::vector<std::string>{"int 7", "float 5", "on"}));

  Binding wrongType{obj, "Other", "Plain", {}};
  Binding badArg{obj, "Target", "WithInt", {}};
  Binding gone{SceneObject{}, "Target", "Plain", {}};
  EXPECT_FALSE(wrongType.call());
  EXPECT_FALSE(badArg.call());
  EXPECT_FALSE(gone.call());
  EXPECT_EQ(log::count(), 3u) << "one line each";
  callAll({badArg, fixed});
  EXPECT_EQ(t->got.back(), "int 7") << "a failing binding doesn't stop the next";
}

}  // namespace
