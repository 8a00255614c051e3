// The placeholder document and view of the new-document, open-routine and frame tests.
#include "tests/shell/DocumentsFixture.h"

IMPLEMENT_DYNCREATE(CPlaceholderDoc, CDocument)
IMPLEMENT_DYNCREATE(CPlaceholderView, CView)
