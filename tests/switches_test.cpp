// The switch table, and the manual that describes it.
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "cli/switches.h"

namespace {

// Cuts one section out of the manual's source, from its .SH line up to the next one. For the last
// section end is npos, and substr stops at the end of the text by itself. A heading that is not
// found fails the test and gives an empty string.
std::string manual_section(const std::string &heading) {
  std::ifstream in(KORVANE_MANUAL_SOURCE);
  std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = manual.find(".SH " + heading + "\n");
  EXPECT_NE(start, std::string::npos) << heading;
  size_t end = manual.find("\n.SH ", start + 1);
  return start == std::string::npos ? std::string() : manual.substr(start, end - start);
}

// The letters of each "\-X" in text.
std::set<char> switch_letters_in(const std::string &text) {
  std::set<char> letters;
  static const std::regex kSwitch(R"(\\-([a-z?]))");
  for (std::sregex_iterator it(text.begin(), text.end(), kSwitch), end; it != end; ++it) {
    letters.insert((*it)[1].str()[0]);
  }
  return letters;
}

TEST(SwitchTable, TheManualDescribesEachSwitchOfTheTableAndNoOther) {
  const std::string options = manual_section("OPTIONS");
  std::set<char> table;
  std::set<char> staying_on;
  for (const Switch &entry : kSwitches) {
    SCOPED_TRACE(entry.label);
    table.insert(entry.letter);
    if (stays_on(entry)) {
      staying_on.insert(entry.letter);
    }
    // What must follow the letter in the manual: a kValue entry with the letter m is looked for as
    // ".BI \-m N", one without a value as ".B \-m".
    const char *value = entry.kind == SwitchKind::kValue    ? " N"
                        : entry.kind == SwitchKind::kFolder ? " DIR"
                                                            : nullptr;
    std::string item = value != nullptr ? std::string(".TP\n.BI \\-") + entry.letter + value + "\n"
                                        : std::string(".TP\n.B \\-") + entry.letter + "\n";
    EXPECT_NE(options.find(item), std::string::npos);
  }
  // The check the other way round: an item in the manual that the table lacks shows up as a
  // difference.
  std::set<char> items;
  static const std::regex kItem(R"(\.TP\n\.BI? \\-([a-z?]))");
  for (std::sregex_iterator it(options.begin(), options.end(), kItem), end; it != end; ++it) {
    items.insert((*it)[1].str()[0]);
  }
  EXPECT_EQ(items, table);
  // The switches that stay on are read from the text between "Once on," and "stay on", so
  // rewording either phrase in the manual breaks this check.
  size_t once_on = options.find("Once on,");
  ASSERT_NE(once_on, std::string::npos);
  EXPECT_EQ(switch_letters_in(options.substr(once_on, options.find("stay on", once_on) - once_on)),
            staying_on);
}

TEST(SwitchTable, GivesTheScannerEachLetterInBothCases) {
  EXPECT_STREQ(kSwitchLetters, "dDmMbBcCtTgGwWaApPrRoO");
  // Both cases must lead to the same entry, as pointers are compared here.
  EXPECT_EQ(find_switch('M'), find_switch('m'));
  EXPECT_EQ(find_switch('x'), nullptr);
}

}  // namespace
