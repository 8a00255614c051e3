#include "globals/AppSettings.h"

AppSettingsValues AppSettings;
