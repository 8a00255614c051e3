/*
 * Frees what the layer list owns: destroying the list deletes its layers, and each layer frees its
 * picture through SetImage.
 */
#include "iconmodel/QveLayers.h"

IMPLEMENT_DYNAMIC(CQveLayer, CObject)
IMPLEMENT_DYNAMIC(CQveLayers, CObArray)

CQveLayer::~CQveLayer()
{
    SetImage(nullptr);
}

void CQveLayer::SetImage(HGLOBAL dib)
{
    // Setting the handle already held must not free it.
    if (m_hImage && m_hImage != dib) GlobalFree(m_hImage);
    m_hImage = dib;
}

CQveLayers::~CQveLayers()
{
    DeleteAll();
}

void CQveLayers::DeleteAll()
{
    for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
    RemoveAll();
}

CQveLayer* CQveLayers::GetLayer(INT_PTR index) const
{
    if (index < 0 || index >= GetSize()) return nullptr;
    return dynamic_cast<CQveLayer*>(GetAt(index));
}
