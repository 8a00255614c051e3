// The document and view of a template whose real classes are not part of the program yet: an
// empty document and a view that paints the window background.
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
