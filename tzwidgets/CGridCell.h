// The default cell type: text drawn with the cell's format.
#pragma once

#include "CGridCellBase.h"

class CGridCell : public CGridCellBase {
    DECLARE_DYNCREATE(CGridCell)
public:
    CGridCell() = default;
};
