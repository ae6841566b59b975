// The new-version popup "发现新版本": tells the user which version is offered and what it brings.
// IDOK from "升级" (the caller then starts the download), IDCANCEL from "取消" or the close
// button. The texts are set before the modal run: the description is read on creation, the
// version when painting. The popup does not compare versions.
//
// Threads: the UI thread only. Ownership: the popup owns its two buttons and its description box.
#pragma once

#include <CEditEx.h>
#include <CPopupWindow.h>
#include <CTZButton.h>

#include <memory>

class CCheckNewVersion : public CPopupWindow {
    DECLARE_DYNAMIC(CCheckNewVersion)
public:
    enum { IDD = 2015 };
    enum : UINT { kUpgrade = 1000, kCancel = 1001, kDescription = 1002 };
    static constexpr COLORREF kAccent = RGB(26, 143, 245);
    static constexpr COLORREF kBack = RGB(249, 249, 249);
    static constexpr COLORREF kGrey = RGB(204, 204, 204);

    CCheckNewVersion();
    CCheckNewVersion(UINT nIDTemplate, CWnd* pParent);
    ~CCheckNewVersion() override;

    void SetNewVersion(CString version) { m_strVersion = std::move(version); }
    void SetNewVersionDes(CString description) { m_strDescription = std::move(description); }

    CTZButton* GetButton(UINT id);
    CEditEx* GetDescriptionBox() { return m_pDescription.get(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

protected:
    void PreSubclassWindow() override;
    void OnPaint() override;
    LRESULT OnTZButtonUp(WPARAM wParam, LPARAM lParam);
    void Resize();
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CTZButton> m_pCancel;
    std::unique_ptr<CTZButton> m_pUpgrade;
    std::unique_ptr<CEditEx> m_pDescription;
    CString m_strVersion;
    CString m_strDescription;
    bool m_resizing = false;
};
