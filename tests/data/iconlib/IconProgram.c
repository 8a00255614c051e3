/* A small program whose icons the program-file tests replace: it does nothing when run; its
 * resources (icons under a text name and under numbers, a string table and raw data) are what
 * the tests look at. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)instance; (void)previous; (void)commandLine; (void)show;
    return 0;
}
