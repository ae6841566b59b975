// The device context of WM_PAINT: draws into the window's backing image, clipped to the region
// being painted. Constructing it erases the background first when the invalidation asked for it
// (WM_ERASEBKGND with this DC as wParam).
#pragma once

#include <tzwin/CDC.h>
#include <tzwin/Messages.h>

class CWnd;

struct PAINTSTRUCT {
    BOOL fErase;  // TRUE when the background still needs erasing (WM_ERASEBKGND returned FALSE)
    RECT rcPaint;
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
    QPainter* m_pPainter = nullptr;

private:
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
};
