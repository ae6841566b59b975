// List box over a Qt list widget. LBN_SELCHANGE (with LBS_NOTIFY) for user selections.
#pragma once

#include <tzwin/CWnd.h>

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    ~CListBox() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int AddString(LPCWSTR lpszItem);
    int InsertString(int nIndex, LPCWSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    void GetText(int nIndex, CString& rString) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;

protected:
    const tzwin::NativeControl* GetNativeControl() const override;

private:
    struct Native;  // makes the Qt control
    bool m_programmatic = false;
};
