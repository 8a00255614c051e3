/*
 * Defines the one global settings object that other code shares.
 */
#include "shell/AppSettings.h"

AppSettingsValues AppSettings;
