/*
 * Checks v2l::NameTable over objects that expose name(): every name stays findable by exact text
 * through 5000 insertions, assigning a name again points it at the later object without adding an
 * entry, and near-miss names find nothing.
 */
#include "v2l/Std_CString.h"
#include "v2l/internal/V2L_NameTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {
struct Named {
  Std_CString text;
  int id;
  const Std_CString& name() const { return text; }
};
}  // namespace

TEST(NameTable, FindsEveryNameThroughGrowthAndTheLastOfEachName) {
  // A deque keeps each element in place as more are added, so the pointers the table holds stay
  // valid through the whole test.
  std::deque<Named> objects;  // stable addresses
  v2l::NameTable<Named> table;
  EXPECT_EQ(table.find("Part0"), nullptr);
  constexpr int count = 5000;
  for (int i = 0; i < count; ++i) table.assign(&objects.emplace_back(Named{"Part" + std::to_string(i), i}));
  // A name DEF'd again names the later object.
  Named* again = &objects.emplace_back(Named{"Part7", -7});
  table.assign(again);
  EXPECT_EQ(table.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Named* found = table.find("Part" + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(found->id, i == 7 ? -7 : i);
  }
  // Misses cover the empty name, a bare prefix, a case change, one past the last index and a
  // leading zero.
  for (const char* missing : {"", "Part", "part1", "Part5000", "Part00"}) EXPECT_EQ(table.find(missing), nullptr) << missing;
}
