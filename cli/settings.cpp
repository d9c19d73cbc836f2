#include "cli/settings.h"

Settings settings;
ScannerState scanner;
