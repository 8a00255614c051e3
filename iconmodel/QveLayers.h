// The layers of one image format: an array of owned objects, deleted with the list.
#pragma once
#include "fx/Collections.h"

class CQveLayers : public CObArray {
    DECLARE_DYNAMIC(CQveLayers)
public:
    CQveLayers() = default;
    ~CQveLayers() override;
    CQveLayers(const CQveLayers&) = delete;
    CQveLayers& operator=(const CQveLayers&) = delete;

    // Deletes every layer and empties the list.
    void DeleteAll();
};
