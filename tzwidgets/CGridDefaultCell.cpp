/*
 * Registers the default cell class so it can be created at run time.
 */
#include "CGridDefaultCell.h"

IMPLEMENT_DYNCREATE(CGridDefaultCell, CGridCell)
