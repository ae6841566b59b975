// The information popup: a longer text, read-only, under a title in the program's popup frame.
// The caller sets the text and the title, runs it modally and destroys it.
//
// Threads: the UI thread only. Ownership: the popup owns its text edit and its (always hidden)
// close button; the text and title are read once, when the window is created.
#pragma once

#include <CEditEx.h>
#include <CPopupWindow.h>
#include <CTZButton.h>

#include <memory>

class CInformationDlg : public CPopupWindow {
    DECLARE_DYNAMIC(CInformationDlg)
public:
    enum { IDD = 2011 };
    static constexpr UINT kTextId = 1001;
    static constexpr UINT kCloseId = 1001;

    CInformationDlg();
    ~CInformationDlg() override;

    void SetText(const CString& text) { m_strText = text; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    CEditEx* GetTextEdit() { return m_pEdit.get(); }
    CTZButton* GetCloseButton() { return m_pClose.get(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    void OnPaint() override;
    LRESULT OnCloseButton(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CString m_strText;
    CString m_strTitle;
    std::unique_ptr<CEditEx> m_pEdit;
    std::unique_ptr<CTZButton> m_pClose;
};
