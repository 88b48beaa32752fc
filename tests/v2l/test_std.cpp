/*
 * Checks Std_CString comparison, conversion and copy independence, and Std_List both as an owning
 * sequence built from either end and as a view over a span of values that yields pointers to them.
 * Adding to a view turns it into an owning list that still walks the viewed elements in order.
 */
#include "v2l/Std_CString.h"
#include "v2l/Std_List.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

TEST(Std_CString, ComparesAndConverts) {
  Std_CString s("Transform");
  EXPECT_TRUE(s == "Transform");
  EXPECT_TRUE(s != "transform");
  EXPECT_EQ(std::strcmp(static_cast<const char*>(s), "Transform"), 0);
  Std_CString copy = s;
  copy = "Group";
  // Assigning to the copy leaves the original string unchanged.
  EXPECT_TRUE(s == "Transform");
  // Built from a null pointer, a string equals the empty string.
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
  // Appends 3 to 10, then prepends 2, 1 and 0 down to -9, giving -9 through 10 in order, 20
  // elements.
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

namespace {
struct Point {
  int x;
};
// Collects each x in walk order, with -1 standing for a null pointer.
std::vector<int> walk(const Std_List<Point*>& list) {
  std::vector<int> xs;
  for (const Point* p : list) xs.push_back(p ? p->x : -1);
  return xs;
}
}  // namespace

TEST(Std_List, ViewOverValuesYieldsPointersToThem) {
  Point points[] = {{1}, {2}, {3}};
  const Std_List<Point*> view(std::span<Point>(points), nullptr);
  EXPECT_TRUE(view.isView());
  EXPECT_EQ(view.count(), 3u);
  EXPECT_EQ(walk(view), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view.front(), &points[0]);
  EXPECT_EQ(view.back(), &points[2]);
  EXPECT_EQ(view[1], &points[1]);
  std::vector<Point*> pointers(view.begin(), view.end());
  EXPECT_EQ(pointers, (std::vector<Point*>{&points[0], &points[1], &points[2]}));
  // Copies and moved-out lists see the same values.
  Std_List<Point*> copy = view;
  points[1].x = 20;
  // The copy points into the array, so a later change to points[1] shows through it, and through
  // the moved-to list below.
  EXPECT_EQ(walk(copy), (std::vector<int>{1, 20, 3}));
  Std_List<Point*> moved = std::move(copy);
  EXPECT_EQ(walk(moved), (std::vector<int>{1, 20, 3}));
}

TEST(Std_List, AddingToAViewKeepsItsElements) {
  Point points[] = {{1}, {2}};
  Point extra[] = {{0}, {3}};
  Std_List<Point*> list(std::span<Point>(points), nullptr);
  list.append(&extra[1]);
  list.prepend(&extra[0]);
  list.append(nullptr);  // a list of pointers may hold null
  EXPECT_FALSE(list.isView());
  // After prepend and append the list owns its elements but keeps the viewed pointers in place
  // between them.
  EXPECT_EQ(walk(list), (std::vector<int>{0, 1, 2, 3, -1}));
  EXPECT_EQ(list[1], &points[0]);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  // A zero-length span gives an empty view whose begin equals its end.
  const Std_List<Point*> empty(std::span<Point>(points, 0), nullptr);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.begin(), empty.end());
}
