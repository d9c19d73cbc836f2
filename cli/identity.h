// Who the program is: its name, version and authorship notice, as the usage screen shows them
// and every GIF's comment carries them.
#ifndef KORVANE_CLI_IDENTITY_H
#define KORVANE_CLI_IDENTITY_H

constexpr const char *kProgramName = "Korvane";
constexpr const char *kVersion = KORVANE_VERSION;  // set by the build, from its project version
constexpr const char *kAuthorshipNotice =
    "Written by the Korvane developers - every palette entry and pixel kept exactly.";

#endif
