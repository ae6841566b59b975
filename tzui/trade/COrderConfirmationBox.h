// The small modal box shown before an order is sent (and when the funds do not allow a single
// lot): a title, "确定" and "取消" at the bottom right, and a content area drawn by the painter
// the caller sets. The buttons act on the press of the mouse button. UI thread only.
#pragma once

#include "CPopupWindow.h"
#include "TradeDraw.h"

class CTZButton;

class COrderConfirmationBox : public CPopupWindow {
    DECLARE_DYNAMIC(COrderConfirmationBox)
public:
    enum { IDD = 2009 };
    using Painter = void (*)(CDC* dc, int left, int top, int right, int bottom);

    COrderConfirmationBox();
    ~COrderConfirmationBox() override;

    Painter contentPainter = nullptr;
    CString okText = L"确定";
    CString cancelText = L"取消";

    CTZButton* OkButton() const { return m_ok; }
    CTZButton* CancelButton() const { return m_cancel; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonHover(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CTZButton* m_ok = nullptr;
    CTZButton* m_cancel = nullptr;
    COLORREF m_back = kConfirmationBack;
};
