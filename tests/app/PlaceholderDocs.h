// A stand-in document and view for the main-window tests' document windows: an empty document
// and a view that paints the window background.
#pragma once
#include "fx/Document.h"
#include "fx/View.h"

class CPlaceholderDoc : public CDocument {
    DECLARE_DYNCREATE(CPlaceholderDoc)
};

class CPlaceholderView : public CView {
    DECLARE_DYNCREATE(CPlaceholderView)
public:
    void OnDraw(CDC* pDC) override;
};
