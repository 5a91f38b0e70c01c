// System libraries loaded when they are needed: the functions of the table are there, or the
// loader's reason is given.
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(SystemLibrary, GivesItsFunctionsOrTheLoadersReason) {
  decltype(&::strlen) length = nullptr;
  decltype(&::strlen) missing = nullptr;
  struct Case {
    const char* soname;
    std::vector<dynlib::TFunction> table;
    std::string why;  // empty: it loads
  } cases[] = {
      {"libc.so.6", {{"strlen", &length}}, ""},
      {"libbrelvin-nada.so.9", {{"strlen", &length}}, "libbrelvin-nada.so.9: cannot open"},
      {"libc.so.6", {{"strlen", &length}, {"brelvin_nada", &missing}}, "brelvin_nada"},
  };
  for (const Case& c : cases) {
    length = nullptr;
    std::string why;
    bool loaded = dynlib::OpenSystem(c.soname, c.table, why);
    EXPECT_EQ(loaded, c.why.empty()) << c.soname << ": " << why;
    if (loaded) {
      ASSERT_NE(length, nullptr);
      EXPECT_EQ(length("abc"), 3u);
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

}  // namespace
