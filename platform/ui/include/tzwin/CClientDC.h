// A device context over a window's client area outside WM_PAINT. What it draws is kept in the
// window's backing image and shown at the next screen update.
#pragma once

#include <tzwin/CDC.h>
#include <tzwin/Messages.h>

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
    QPainter* m_pPainter = nullptr;

private:
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;
};
