/*
 * Makes CGridCell creatable by run-time class, which CGridCtrl::SetCellType needs.
 */
#include "CGridCell.h"

IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
