#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(Std_CString, ComparesAndConverts) {
  Std_CString s("Transform");
  EXPECT_TRUE(s == "Transform");
  EXPECT_TRUE(s != "transform");
  EXPECT_EQ(std::strcmp(static_cast<const char*>(s), "Transform"), 0);
  Std_CString copy = s;
  copy = "Group";
  EXPECT_TRUE(s == "Transform");
  EXPECT_TRUE(Std_CString(static_cast<const char*>(nullptr)) == "");
}

TEST(Std_List, WalksFrontToBackAfterAppendAndPrepend) {
  Std_List<int> list;
  EXPECT_TRUE(list.empty());
  for (int i = 3; i <= 10; ++i) list.append(i);
  list.prepend(2);
  list.prepend(1);
  for (int i = 0; i > -10; --i) list.prepend(i);  // grows the front room more than once
  std::vector<int> walked(list.begin(), list.end());
  std::vector<int> expected;
  for (int i = -9; i <= 10; ++i) expected.push_back(i);
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(list.count(), expected.size());
  EXPECT_EQ(list.front(), -9);
  EXPECT_EQ(list.back(), 10);
}

TEST(Std_List, HoldsStrings) {
  Std_List<std::string> list;
  list.append("b");
  list.prepend("a");
  list.append("c");
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), (std::vector<std::string>{"a", "b", "c"}));
}
