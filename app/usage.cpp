/*
 * Prints the usage screen from constants and the kSwitches table. A fixed header and a closing
 * rule frame the text of those entries that have one. Checks at compile time stop the build if the
 * rule, the notice or the build stamp changes width.
 */
#include "app/run.h"

#include <cstdio>
#include <string>

#include "cli/identity.h"
#include "cli/switches.h"
#include "platform/console.h"

namespace {

constexpr const char *kRule =
    "-------------------------------------------------------------------------------";
static_assert(std::char_traits<char>::length(kRule) == 79, "rule lines are 79 hyphens");
static_assert(std::char_traits<char>::length(kAuthorshipNotice) == 79,
              "the notice fills one 79-column line");

// "Mmm dd yyyy hh:mm:ss": __DATE__ already pads the day with a space.
constexpr const char *kBuildStamp = __DATE__ " " __TIME__;
// 11 characters of date, a space and 8 of time make 20.
static_assert(std::char_traits<char>::length(kBuildStamp) == 20, "the build stamp is 20 wide");

constexpr const char *kUsageLine =
    "USAGE: korvane [SWITCHES] filename1 filename2 ...           (wildcards allowed)";
constexpr const char *kSwitchesLine =
    "SWITCHES:                                       (switches are case-insensitive)";

}  // namespace

void print_usage() {
  print_out("%s\n", kRule);
  // The stamp is the time this file was compiled, so rebuilding other files alone leaves it
  // unchanged.
  print_out("KORVANE Version %s %s      .ICO to .GIF image file converter\n", kVersion,
            kBuildStamp);
  print_out("%s\n", kAuthorshipNotice);
  print_out("%s\n", kRule);
  print_out("%s\n%s\n", kUsageLine, kSwitchesLine);
  for (const Switch &entry : kSwitches) {
    if (entry.usage_line != nullptr) {
      print_out("%s\n", entry.usage_line);
    }
  }
  print_out("%s\n\n", kRule);
}
