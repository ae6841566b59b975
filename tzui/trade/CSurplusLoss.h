// The bracket editor of one position: the information line, the rows list, "新增", "全部删除",
// the two tick-adjustment fields with their texts, "取消" and "确定". The rows and the save are
// CBracketEditorLogic's; the editor keeps the fields and the logic's rows in step.
//
// Threads: UI thread only; the save's answer arrives through the UI poster and closes the popup.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tzwin/Afx.h>

#include "CBracketEditorLogic.h"
#include "TradeWndContext.h"

class CEditEx;
class CTradeScrollWnd;
class CTZButton;

class CSurplusLoss : public CWnd {
public:
    CSurplusLoss(const TradeWndContext& context, std::function<void()> close);
    ~CSurplusLoss() override;

    void SetOrderData(const CString& contract, const CString& direction, int lots,
                      const std::map<std::string, std::vector<TStopOrderInfo>>& stored,
                      int decimals, double latest);
    CBracketEditorLogic& Logic() { return *m_logic; }
    CTradeScrollWnd* List() const { return m_list; }
    CEditEx* StopTicksField() const { return m_stopTicks; }
    CEditEx* TakeTicksField() const { return m_takeTicks; }
    // The fields of the rows into the logic.
    void SyncRows();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CTZButton* Label(int id, const CString& text);
    void AddListRow(int logicRow);

    std::unique_ptr<CBracketEditorLogic> m_logic;
    std::function<void()> m_close;
    CString m_contract, m_direction;
    int m_lots = 0;
    std::map<int, CTZButton*> m_labels;  // by text id
    CEditEx* m_stopTicks = nullptr;
    CEditEx* m_takeTicks = nullptr;
    CTradeScrollWnd* m_list = nullptr;
    UINT m_nextId = 1000;
};
