// A device context over the whole window, non-client area included: origin at the window's
// top-left corner.
#pragma once

#include <tzwin/CDC.h>
#include <tzwin/Messages.h>

class CWnd;

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
    QPainter* m_pPainter = nullptr;

private:
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;
};
