// CWarnSetting: the editor of one price warning, the child of a CWarningWnd built from template
// 2005 ("预警条件设置"). The contract, four numeric conditions checked while typing (with a hint
// under each), the limit reminders, the frequency, OK and Cancel, and a live quote line of the
// chosen contract. OK hands the record to the UI data store (WarningAdd or WarningModify), which
// stores it on the configuration server.
//
// Threads: the UI thread only. Ownership: the editor owns its controls; the host owns the editor.
#pragma once

#include "WarnConditionCheck.h"

#include <CCheckEx.h>
#include <CComBoxEx.h>
#include <CComEditEx.h>
#include <CTZButton.h>

#include <TzUiData.h>

#include <tzwin/CWnd.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CWarnSetting : public CWnd {
    DECLARE_DYNAMIC(CWarnSetting)
public:
    enum : UINT {
        kCombo = 1001,
        kContractLabel = 1002,
        kOnceLabel = 1003,
        kCancel = 1005,
        kOk = 1006,
        kPriceUpBox = 1007,  // 1007..1014: up, down, rise, fall, limit up, limit down, daily, once
        kPriceDownBox = 1008,
        kRiseBox = 1009,
        kFallBox = 1010,
        kLimitUpBox = 1011,
        kLimitDownBox = 1012,
        kDailyBox = 1013,
        kOnceBox = 1014,
        kRiseEdit = 1015,  // 1015..1018: rise, fall, price up, price down
        kFallEdit = 1016,
        kPriceUpEdit = 1017,
        kPriceDownEdit = 1018,
    };

    CWarnSetting();
    ~CWarnSetting() override;

    BOOL Create(CWnd* pParent, UINT nID);
    void SetWarnInfo(const tzui_data::TWarningInfo& info) { m_WarnInfo = info; }
    void SetModify(bool modify) { m_bModify = modify; }
    void FillContracts();

    CComBoxEx* GetCombo() { return m_combo.get(); }
    CCheckEx* GetBox(UINT id);
    CComEditEx* GetEdit(UINT id);
    CTZButton* GetButton(UINT id);
    // The hint under an edit (by the edit's id).
    CString GetHint(UINT editId) const;
    const tzui_data::TWarningInfo& GetWarnInfo() const { return m_WarnInfo; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnDestroy() override;
    LRESULT OnCheckChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnComboClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnContractChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void ShowWarnInfo(bool enableCombo);
    void ShowLimitChecks(const std::string& name);
    void CheckValue();
    void SubmitWarnInfo();

private:
    // The selected contract (null without a selection or when the store changed under it).
    std::shared_ptr<tzui_data::Contract> Selected();
    void Prices(const std::shared_ptr<tzui_data::Contract>& c, double& current, double& reference);
    void SetHint(UINT editId, const CString& hint);
    void EnableOk(bool on);
    bool Ticked(UINT id) const;
    void DrawQuoteLine(CDC* pDC);

    std::unique_ptr<CComBoxEx> m_combo;
    std::unique_ptr<CTZButton> m_contractLabel, m_onceLabel, m_cancel, m_ok;
    std::array<std::unique_ptr<CCheckEx>, 8> m_boxes;  // 1007..1014
    Gdiplus::Image* m_radioOff = nullptr;  // the frequency boxes' images, held while created
    Gdiplus::Image* m_radioOn = nullptr;
    std::array<std::unique_ptr<CComEditEx>, 4> m_edits;  // 1015..1018
    std::array<CString, 4> m_hints;                      // under 1015..1018
    std::array<CRect, 4> m_hintRects;
    std::array<bool, 4> m_valid{{true, true, true, true}};  // this editor's own flags
    std::vector<std::string> m_Contracts;
    tzui_data::TWarningInfo m_WarnInfo;
    bool m_bModify = false;
    UINT m_nEditType = 0;
    CRect m_rcQuote, m_rcLine;
};
