// A cell drawn as an image, centred. It has no action of its own: the grid's click message
// (2377) still goes out.
#pragma once

#include "CGridCell.h"

#include <tzwin/Gdiplus.h>

class CWnd;

class CGridImageButton : public CGridCell {
    DECLARE_DYNCREATE(CGridImageButton)
public:
    CGridImageButton() = default;
    ~CGridImageButton() override;
    // From the image cache (relative paths against the program folder); false when unreadable.
    bool SetImage(const CString& path);
    // Not owned.
    void SetImage(Gdiplus::Image* image);
    Gdiplus::Image* GetImage() const { return m_pImage; }
    void Draw(CDC* pDC, int row, int col, const CRect& rect, COLORREF back, COLORREF text,
              CFont* font) override;

    COLORREF m_clr = GRID_CLR_DEFAULT;
    CWnd* m_pOwner = nullptr;

private:
    void Release();
    Gdiplus::Image* m_pImage = nullptr;
    bool m_bFromCache = false;
};
