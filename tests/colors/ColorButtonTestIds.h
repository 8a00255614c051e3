// Ids of the colour-button tests' dialog template.
#pragma once
#define IDD_COLORBUTTON_TEST 22500
#define IDC_COLORBUTTON_TEST_COLOR 22510
