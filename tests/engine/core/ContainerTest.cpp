/*
 * Checks that the container files an object under its runtime class alone, serves itself, and
 * throws an error naming both consumer and class when nothing is registered.
 */
#include <gtest/gtest.h>

#include "engine/di/Container.h"

using namespace eng;

namespace {

struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};

TEST(Container, RegistrationIsUnderExactlyOneClass) {
  Container c;
  Derived d;
  // The static type is Base here, so finding Derived afterwards proves the dynamic type was used.
  Base& asBase = d;
  c.BindAsRuntimeType(asBase);
  EXPECT_TRUE(c.Has<Derived>());
  EXPECT_FALSE(c.Has<Base>());
  EXPECT_EQ(&c.Resolve<Derived>("Test"), &d);
  EXPECT_EQ(&c.Resolve<Container>("Test"), &c) << "the container serves itself";
}

TEST(Container, MissingRegistrationNamesConsumerAndClass) {
  Container c;
  try {
    c.Resolve<Base>("GameplayState");
    FAIL() << "expected an InjectionError";
  } catch (const InjectionError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("GameplayState"), std::string::npos);
    EXPECT_NE(what.find("Base"), std::string::npos);
  }
}

}  // namespace
