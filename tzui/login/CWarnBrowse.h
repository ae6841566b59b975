// CWarnBrowse: the warning window's browser, two pages chosen by a tab strip: "我的预警" (the
// user's warnings, one row a contract, with buttons per row to modify, delete and switch a
// warning off or on, and "新增" / "全部删除") and "预警结果" (the warnings that fired, with
// "清空预警"). Every change goes through the UI data store; its answer comes back as a
// notification that the host turns into UpdateWarnList / UpdateWarnResult.
//
// Threads: the UI thread only. Ownership: the browser owns its grids, tab strip and buttons.
#pragma once

#include <CGridCtrlEx.h>
#include <CSSCustomTab.h>
#include <CTZButton.h>

#include <TzUiData.h>

#include <tzbase/CString.h>
#include <tzwin/CWnd.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CWarningWnd;

class CWarnBrowse : public CWnd {
    DECLARE_DYNAMIC(CWarnBrowse)
public:
    enum : UINT {
        kListGrid = 1001,
        kResultGrid = 1002,
        kTab = 1003,
        kAdd = 1004,
        kDeleteAll = 1005,
        kClear = 1006
    };
    // The list's columns: contract, latest price, price up, price down, rise, fall, limit up,
    // limit down, then the buttons modify, delete, switch.
    struct WarnListRow {
        std::array<CString, 11> texts;
        bool active = true;
    };
    struct WarnResultRow {
        std::array<CString, 3> texts;
    };

    CWarnBrowse();
    ~CWarnBrowse() override;

    BOOL Create(CWnd* pParent, UINT nID);
    void UpdateWarnList();
    void UpdateWarnResult();
    // Shows a page: true "我的预警", false "预警结果".
    void ShowPage(bool list);

    std::atomic<bool> m_bShowList{true};

    CGridCtrlEx* GetListGrid() { return m_list.get(); }
    CGridCtrlEx* GetResultGrid() { return m_results.get(); }
    CSSCustomTab* GetTab() { return m_tab.get(); }
    CTZButton* GetButton(UINT id);
    CWarningWnd* GetSettingWnd() { return m_pSettingWnd; }

    static COLORREF GetPriceColor(const std::string& code);
    // A result's time as the server stamps it ("20261228141019") in the form the user reads
    // ("2026-12-28 14:10:19"); any other text as it came.
    static std::string FormatWarnTime(const std::string& stamp);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    LRESULT OnTabClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void ModifyWarn();

private:
    std::string CodeOfRow(int row);
    void RunSetting(bool modify, const tzui_data::TWarningInfo& info);

    std::unique_ptr<CGridCtrlEx> m_list, m_results;
    std::unique_ptr<CSSCustomTab> m_tab;
    std::unique_ptr<CTZButton> m_add, m_deleteAll, m_clear;
    std::vector<WarnListRow> m_ListRows;
    std::vector<WarnResultRow> m_ResultRows;
    CWarningWnd* m_pSettingWnd = nullptr;
};
