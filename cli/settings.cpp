/*
 * Defines the one global Settings object, starting from its struct's defaults.
 */
#include "cli/settings.h"

Settings settings;
