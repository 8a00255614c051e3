// Identifiers shared by the program's resources and its code.
#pragma once

#define IDR_MAINFRAME 100
#define IDI_ORVANTA 100

#define IDS_PRODUCT_NAME 1
