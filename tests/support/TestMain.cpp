// Entry point of every test program: the controls and COM the program's code expects, then
// GoogleTest.
#include "tests/support/TestSupport.h"
#include <commctrl.h>
#include <ole2.h>

extern "C" int wmain(int argc, WCHAR** argv)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&icc);
    OleInitialize(nullptr);
    // GoogleTest parses narrow arguments
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    std::vector<char*> ptrs;
    for (auto& a : args) ptrs.push_back(&a[0]);
    ptrs.push_back(nullptr);
    int n = argc;
    testing::InitGoogleTest(&n, ptrs.data());
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return rc;
}
