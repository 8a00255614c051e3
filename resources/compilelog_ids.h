// Identifiers of the common services' resources: the compile message log's texts. The default
// end-user agreement is the "TXT" resource named DEFAULTEULA.
#pragma once

#define IDS_COMPILE_ERROR_PREFIX 55236   // "[ERROR]: "
#define IDS_COMPILE_COMPILING 55560      // Compiling "%s"...
