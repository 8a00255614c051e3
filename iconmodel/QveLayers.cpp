#include "iconmodel/QveLayers.h"

IMPLEMENT_DYNAMIC(CQveLayers, CObArray)

CQveLayers::~CQveLayers()
{
    DeleteAll();
}

void CQveLayers::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
    RemoveAll();
}
