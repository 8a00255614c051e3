#pragma once
#define IDS_INSTALL_TITLE 501        // "Icon Library Installation"
#define IDS_INSTALL_READ_ERROR 513   // payload could not be read
