// The browser fixture of the view tests, built into this program too.
#include "tests/browser/view/BrowserViewSupport.cpp"
