// A device context: a painter with the GDI objects selected into it and the GDI attributes.
//
// Painting follows the GDI rules: integer coordinates, no antialiasing for lines and shapes,
// rectangles with right and bottom outside, LineTo without its end point, 1-pixel cosmetic pens.
// Text is antialiased in grey. The painter either belongs to the device context (a memory device
// context painting into the bitmap selected into it) or is lent by its owner (a window's device
// contexts): then the painter's own clip and transform when it is lent are the device's, and they
// are given back unchanged when the device lets go of it.
//
// The handle (HDC) names the device's state: two CDC objects attached to the same handle share it,
// and Gdiplus::Graphics(HDC) paints through the same painter.
#pragma once

#include <tzwin/CBitmap.h>
#include <tzwin/CBrush.h>
#include <tzwin/CFont.h>
#include <tzwin/CPen.h>
#include <tzwin/CRgn.h>

#include <tzbase/CString.h>

namespace tzwin::detail {
class DCState;
}

class CDC {
public:
    CDC();
    virtual ~CDC();

    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The object attached to hDC (or a wrapper living as long as the handle).
    static CDC* FromHandle(HDC hDC);
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();

    // --- Memory device contexts. ---
    // A device with a 1 x 1 bitmap selected; pDC may be null ("compatible with the screen").
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    int GetDeviceCaps(int nIndex) const;
    BOOL IsPrinting() const { return FALSE; }

    // --- Objects. ---
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    // Selects a copy of the region as clip region; the region kind or ERROR.
    int SelectObject(CRgn* pRgn);
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // --- Attributes. ---
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int SetROP2(int nDrawMode);
    int GetROP2() const;
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const;
    int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int nStretchMode);
    int GetStretchBltMode() const;

    // --- Coordinates: device = logical - window origin + viewport origin. ---
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CPoint GetWindowOrg() const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;

    // --- Clipping (regions in device coordinates, rectangles in logical ones). ---
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    // The smallest rectangle around the visible area, in logical coordinates.
    int GetClipBox(LPRECT lpRect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT lpRect) const;

    // --- State. ---
    // The saved state's number (from 1), or 0.
    int SaveDC();
    // nSavedDC > 0: back to that state; < 0: that many states back.
    BOOL RestoreDC(int nSavedDC);

    // --- Lines and shapes (current pen and brush). ---
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL PolylineTo(const POINT* lpPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);

    // --- Fills. ---
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    // Also sets the background colour, as GDI does.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void DrawFocusRect(LPCRECT lpRect);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL PaintRgn(CRgn* pRgn);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor);
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    // The pixel's colour, or CLR_INVALID outside the device.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    BOOL DrawIcon(int x, int y, HICON hIcon);

    // --- Text (current font, text colour, background mode and colour). ---
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    LPINT lpDxWidths);
    // nCount -1: up to the terminating zero. The height of the text, or 0 on failure; with
    // DT_CALCRECT nothing is drawn and lpRect is fitted to the text.
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const;
    BOOL GetTextExtentPoint32(LPCTSTR lpszString, int nCount, LPSIZE lpSize) const;
    BOOL GetTextMetrics(LPTEXTMETRICW lpMetrics) const;
    int GetTextFace(int nCount, LPTSTR lpszFacename) const;

    // --- Blits. ---
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);
    // Copies every source pixel whose colour is not exactly crTransparent (stretching if needed).
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                        int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent);
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                    int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);

    HDC m_hDC;
    HDC m_hAttribDC;

protected:
    tzwin::detail::DCState* State() const;
    // Drops a lent painter without touching it (its owner has already freed it).
    void ForgetPainter();

private:
    friend class tzwin::detail::DCState;
    bool m_ownsState;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The handle forms of the calls above.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
int SetBkMode(HDC hdc, int nBkMode);
BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
            DWORD dwRop);
BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, DWORD dwRop);
BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc,
                    int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT crTransparent);
BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int nDestWidth, int nDestHeight, HDC hdcSrc,
                int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int GetDeviceCaps(HDC hdc, int nIndex);
int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
