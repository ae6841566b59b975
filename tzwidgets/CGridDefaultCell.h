// The grid's defaults for new cells (format, margin, colours, font) and its default sizes.
#pragma once

#include "CGridCell.h"

class CGridDefaultCell : public CGridCell {
    DECLARE_DYNCREATE(CGridDefaultCell)
public:
    CGridDefaultCell() = default;
    void SetWidth(int w) { m_nWidth = w; }
    int GetWidth() const { return m_nWidth; }
    void SetHeight(int h) { m_nHeight = h; }
    int GetHeight() const { return m_nHeight; }

private:
    int m_nWidth = 80;
    int m_nHeight = 25;
};
