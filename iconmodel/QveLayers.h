// The layers of one image format: an array of owned layer objects, deleted with the list.
#pragma once
#include <windows.h>
#include "fx/Collections.h"
#include "fx/FxString.h"

// One layer: its name, whether it is shown, and its picture as a 32-bit packed bitmap with
// alpha (owned; null when the layer has no picture).
class CQveLayer : public CObject {
    DECLARE_DYNAMIC(CQveLayer)
public:
    CQveLayer() = default;
    ~CQveLayer() override;
    CQveLayer(const CQveLayer&) = delete;
    CQveLayer& operator=(const CQveLayer&) = delete;

    // Replaces the picture (the layer takes the handle over).
    void SetImage(HGLOBAL dib);

    CString m_strName;
    BOOL m_bVisible = TRUE;
    HGLOBAL m_hImage = nullptr;
};

class CQveLayers : public CObArray {
    DECLARE_DYNAMIC(CQveLayers)
public:
    CQveLayers() = default;
    ~CQveLayers() override;
    CQveLayers(const CQveLayers&) = delete;
    CQveLayers& operator=(const CQveLayers&) = delete;

    // Deletes every layer and empties the list.
    void DeleteAll();
    // The layer at index, or null.
    CQveLayer* GetLayer(INT_PTR index) const;
};
