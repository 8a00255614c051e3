// Entry point of every test program: the controls and COM the program's code expects, then
// GoogleTest.
#include "tests/support/TestSupport.h"
#include "common/TempFiles.h"
#include "ui/MessageBox.h"
#include <commctrl.h>
#include <ole2.h>
#include <cstdio>

extern "C" int wmain(int argc, WCHAR** argv)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&icc);
    OleInitialize(nullptr);
    // the messages of the image core and the icon model reach the program's boxes, which tests
    // answer through the message-box test hook
    RouteUserMessages();
    // CTest runs test programs side by side: each takes its temporary files in a work folder of
    // its own, or two programs could pick the same free name at once.
    const CString work = CString(TestTempDir().c_str()) + u"\\work\\";
    ChooseWorkFolder(&work, 1);
    // GoogleTest parses narrow arguments
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    std::vector<char*> ptrs;
    for (auto& a : args) ptrs.push_back(&a[0]);
    ptrs.push_back(nullptr);
    int n = argc;
    testing::InitGoogleTest(&n, ptrs.data());
    int rc = RUN_ALL_TESTS();
    // End here, without the process-detach work of every loaded library: under a heavily loaded
    // wineserver a test program was seen to hang after its last test had passed.
    CleanUpTestTempDir();
    fflush(stdout);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
    return rc;
}
