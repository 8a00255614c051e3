// A document that reads its file before any window of it is made. The document templates ask
// documents that have this side to read the file first: one that refuses it (FALSE) is deleted
// while nothing of it shows yet, so a refused file never leaves a window behind, not even for a
// moment. OnOpenDocument follows as usual once the window is made.
#pragma once
#include <windows.h>

class IReadBeforeWindow {
public:
    virtual BOOL OnReadDocument(LPCWSTR lpszPathName) = 0;

protected:
    ~IReadBeforeWindow() = default;
};
