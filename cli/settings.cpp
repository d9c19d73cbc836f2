#include "cli/settings.h"

Settings settings;
ScannerState scanner;
char option_value_buffer[kOptionValueSize];
