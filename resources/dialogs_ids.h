// Identifiers of the dialog framework's resources.
#pragma once

// The maker's logo of footer and decoration bands (an "SVG" resource).
#define IDR_LOGOQUELVAR_NAME "LOGOQUELVAR"
