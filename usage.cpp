#include "run.h"

#include <cstdio>
#include <string>

#include "cli/identity.h"

namespace {

constexpr const char *kRule =
    "-------------------------------------------------------------------------------";
static_assert(std::char_traits<char>::length(kRule) == 79, "rule lines are 79 hyphens");
static_assert(std::char_traits<char>::length(kAuthorshipNotice) == 79,
              "the notice fills one 79-column line");

// "Mmm dd yyyy hh:mm:ss": __DATE__ already pads the day with a space.
constexpr const char *kBuildStamp = __DATE__ " " __TIME__;
static_assert(std::char_traits<char>::length(kBuildStamp) == 20, "the build stamp is 20 wide");

constexpr const char *kSwitchLines[] = {
    "USAGE: korvane [SWITCHES] filename1 filename2 ...           (wildcards allowed)",
    "SWITCHES:                                       (switches are case-insensitive)",
    " -?   This screen",
    " -d   Dump ICO map to screen",
    " -mN  Magnify the image by N (N=1..16); default=1",
    " -bN  Set GIF background color to N (N=0..15); default=0",
    " -cN  Convert color N (N=0..15) in ICO to GIF background color; default=OFF",
    " -tN  Use AND mask to set transparent areas to N (N=0..15); default=OFF",
};

}  // namespace

void print_usage() {
  std::printf("%s\n", kRule);
  std::printf("KORVANE Version %s %s      .ICO to .GIF image file converter\n", kVersion,
              kBuildStamp);
  std::printf("%s\n", kAuthorshipNotice);
  std::printf("%s\n", kRule);
  for (const char *line : kSwitchLines) {
    std::printf("%s\n", line);
  }
  std::printf("%s\n\n", kRule);
}
