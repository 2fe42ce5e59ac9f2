// Libraries opened on first use: the first name that loads wins, and a missing library or
// symbol is named in the error instead of stopping the game.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/shared_library.h"

namespace {

using Engine::SharedLibrary;

TEST(SharedLibraryTest, opensTheFirstNameThatLoadsAndBindsItsSymbols) {
  SharedLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Open({"librr-none.so.9", "libm.so.6"}, error)) << error;
  EXPECT_EQ(lib.name(), "libm.so.6");
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(lib.Bind(cosine, "cos", error)) << error;
  EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));
  int (*missing)() = nullptr;
  EXPECT_FALSE(lib.Bind(missing, "rr_no_such_symbol", error));
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(error.find("rr_no_such_symbol"), std::string::npos) << error;
}

TEST(SharedLibraryTest, aLibraryThatIsNowhereSaysWhatWasTried) {
  SharedLibrary lib;
  std::string error;
  EXPECT_FALSE(lib.Open({"librr-none.so.9", "librr-other.so.2"}, error));
  EXPECT_FALSE(lib.isOpen());
  EXPECT_NE(error.find("librr-none.so.9"), std::string::npos) << error;
  EXPECT_NE(error.find("librr-other.so.2"), std::string::npos) << error;
  int (*fn)() = nullptr;
  EXPECT_FALSE(lib.Bind(fn, "anything", error));
}

}  // namespace
