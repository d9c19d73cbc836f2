/*
 * Prints the usage page to standard output: a banner with the version and build stamp between
 * ruled lines, then the usage line and one line for each entry of kSwitches, in the table's order.
 * A switch's text therefore lives in that table, not here. The fixed widths are checked at compile
 * time.
 */
#include "run.h"

#include <cstdio>
#include <string>

#include "cli/identity.h"
#include "cli/switches.h"

namespace {

constexpr const char *kRule =
    "-------------------------------------------------------------------------------";
static_assert(std::char_traits<char>::length(kRule) == 79, "rule lines are 79 hyphens");
static_assert(std::char_traits<char>::length(kAuthorshipNotice) == 79,
              "the notice fills one 79-column line");

// "Mmm dd yyyy hh:mm:ss": __DATE__ already pads the day with a space.
constexpr const char *kBuildStamp = __DATE__ " " __TIME__;
// The date's 11 characters, a space and the time's 8 make 20.
static_assert(std::char_traits<char>::length(kBuildStamp) == 20, "the build stamp is 20 wide");

constexpr const char *kUsageLine =
    "USAGE: korvane [SWITCHES] filename1 filename2 ...           (wildcards allowed)";
constexpr const char *kSwitchesLine =
    "SWITCHES:                                       (switches are case-insensitive)";

}  // namespace

void print_usage() {
  std::printf("%s\n", kRule);
  std::printf("KORVANE Version %s %s      .ICO to .GIF image file converter\n", kVersion,
              kBuildStamp);
  std::printf("%s\n", kAuthorshipNotice);
  std::printf("%s\n", kRule);
  std::printf("%s\n%s\n", kUsageLine, kSwitchesLine);
  for (const Switch &entry : kSwitches) {
    std::printf("%s\n", entry.usage_line);
  }
  std::printf("%s\n\n", kRule);
}
