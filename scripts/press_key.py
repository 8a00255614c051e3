#!/usr/bin/env python3
"""Presses and releases one key on the X display, as a user would (through the XTEST extension).

The program's run under Xvfb uses it to close the splash window before its screenshot. Prints
nothing and ends with 1 when the display or the extension is not available."""
import ctypes
import ctypes.util
import sys


def main():
    keysym_name = sys.argv[1] if len(sys.argv) > 1 else "Shift_L"
    x11_path = ctypes.util.find_library("X11") or "libX11.so.6"
    xtst_path = ctypes.util.find_library("Xtst") or "libXtst.so.6"
    try:
        x11 = ctypes.CDLL(x11_path)
        xtst = ctypes.CDLL(xtst_path)
    except OSError:
        return 1
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        return 1
    keycode = x11.XKeysymToKeycode(display, x11.XStringToKeysym(keysym_name.encode()))
    if not keycode:
        x11.XCloseDisplay(display)
        return 1
    # the pointer over the middle of the screen, so that the window there has the keyboard
    xtst.XTestFakeMotionEvent(display, -1, 512, 384, 0)
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
    x11.XFlush(display)
    x11.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main())
