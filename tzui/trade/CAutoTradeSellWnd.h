// The automatic stop-loss and take-profit settings page: per active contract a switch and two
// distances in minimum price steps, with two explanation lines and "确定". Fetching, merging and
// saving are CAutoBracketModel's.
//
// Threads: UI thread only; the answers arrive through the UI poster.
#pragma once

#include <memory>

#include "CAutoBracketModel.h"
#include "CTradeView.h"
#include "TradeWndContext.h"

class CTScrollWnd;
class CTZButton;

class CAutoTradeSellWnd : public CTradeView {
public:
    explicit CAutoTradeSellWnd(const TradeWndContext& context);
    ~CAutoTradeSellWnd() override;

    void RefreshView() override;
    CAutoBracketModel& Model() { return *m_model; }
    CTScrollWnd* List() const { return m_list; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void Draw(CDC* dc) override;
    void OnDestroy() override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void BuildList();

    std::unique_ptr<CAutoBracketModel> m_model;
    CTScrollWnd* m_list = nullptr;
    CTZButton* m_ok = nullptr;
    CRect m_listRect, m_notesRect;
};
