/*
 * Checks how the text after a switch becomes a number and how that number lands in Settings. Rows
 * of text and result test parse_value alone; a table of switches, in both letter cases and with or
 * without a value, then runs apply_switch on fresh settings. The last test applies several
 * switches to one Settings, to show what a later one leaves standing.
 */
#include <gtest/gtest.h>

#include "cli/settings.h"
#include "cli/switches.h"

namespace {

struct ValueCase {
  const char *text;
  int16_t value;
};

TEST(ParseValue, ReadsLikeAtoiAndKeepsTheLow16Bits) {
  // The cut to 16 bits wraps and does not clamp: 65538 is 65536 + 2 and gives 2, 32768 sets the
  // sign bit and gives -32768, -65535 + 65536 gives 1.
  const ValueCase cases[] = {
      {"4", 4},
      {"4x", 4},
      {"x", 0},
      {"", 0},
      {"-3", -3},
      {"+7", 7},
      {" \t\n\v\f\r12", 12},
      {"- 5", 0},
      {"+-5", 0},
      {"007", 7},
      {"12 34", 12},
      {"65538", 2},
      {"32768", -32768},
      {"-65535", 1},
      {"99999999999999999999", -1},  // 10^20 - 1 is 0xFFFF modulo 2^16
  };
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_value(c.text), c.value);
  }
}

struct SwitchCase {
  const char *name;
  char letter;
  const char *value;  // nullptr: the switch stood alone
  Settings expected;
};

// Starts from the defaults, so a row states only what its switch changes. The parameter is a plain
// function pointer: the lambdas passed may capture nothing.
Settings with(void (*change)(Settings &)) {
  Settings s;
  change(s);
  return s;
}

TEST(ApplySwitch, ClampsEachSettingToItsRange) {
  // The 16-bit cut comes before the range: m65538 becomes 2, while m17 is brought down to 16.
  const SwitchCase cases[] = {
      {"m2", 'm', "2", with([](Settings &s) { s.magnification = 2; })},
      {"M3", 'M', "3", with([](Settings &s) { s.magnification = 3; })},
      {"m0", 'm', "0", with([](Settings &s) { s.magnification = 1; })},
      {"m-5", 'm', "-5", with([](Settings &s) { s.magnification = 1; })},
      {"m17", 'm', "17", with([](Settings &s) { s.magnification = 16; })},
      {"m65538", 'm', "65538", with([](Settings &s) { s.magnification = 2; })},
      {"mx", 'm', "x", with([](Settings &s) { s.magnification = 1; })},
      {"m alone", 'm', nullptr, Settings{}},
      {"b-3", 'b', "-3", with([](Settings &s) { s.background = 0; })},
      {"b99", 'B', "99", with([](Settings &s) { s.background = 15; })},
      {"c5", 'c', "5", with([](Settings &s) { s.convert_colour = 5; })},
      {"c-1", 'C', "-1", with([](Settings &s) { s.convert_colour = 0; })},
      {"c alone", 'c', nullptr, Settings{}},
      {"t0", 't', "0", with([](Settings &s) { s.transparent_colour = 0; })},
      {"t40", 'T', "40", with([](Settings &s) { s.transparent_colour = 15; })},
      {"t alone", 't', nullptr, Settings{}},
      {"d", 'd', nullptr, with([](Settings &s) { s.dump_palette = true; })},
      {"D with value", 'D', "0", with([](Settings &s) { s.dump_palette = true; })},
      {"x, no switch", 'x', "5", Settings{}},
      {"?, which ends the scan", '?', "5", Settings{}},
  };
  for (const SwitchCase &c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    apply_switch(&settings, c.letter, c.value);
    // The same five fields are compared in every row, so a switch that also changes another of
    // them fails.
    EXPECT_EQ(settings.magnification, c.expected.magnification);
    EXPECT_EQ(settings.background, c.expected.background);
    EXPECT_EQ(settings.convert_colour, c.expected.convert_colour);
    EXPECT_EQ(settings.transparent_colour, c.expected.transparent_colour);
    EXPECT_EQ(settings.dump_palette, c.expected.dump_palette);
  }
}

TEST(ApplySwitch, NothingTurnsAColourSwitchOffAgain) {
  Settings settings;
  apply_switch(&settings, 'c', "5");
  apply_switch(&settings, 'c', nullptr);
  EXPECT_EQ(settings.convert_colour, 5);
  // A negative value clamps to colour 0 and does not bring back the unset state.
  apply_switch(&settings, 't', "-9");
  EXPECT_EQ(settings.transparent_colour, 0);
}

}  // namespace
