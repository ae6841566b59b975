// The one-line strip under the quote list's tabs while the "GOLD" list shows: gold/silver,
// gold/palladium and gold/platinum ratios and the premium of Ag(T+D) over silver in yuan per
// kilogram, from the latest prices of six instruments.
//
// Threads: answers are pushed into the window's mailbox on the data centre's threads (through a
// weak reference, so an answer arriving after the window is gone is dropped); the one-second
// timer merges them and repaints on the UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tzwin/Afx.h>
#include <tzwin/CMailbox.h>

#include "IMarketDataSource.h"
#include "base.pb.h"

class CUnivGoldIndiInfoWnd : public CWnd {
public:
    enum EmBorderStyle {
        BorderNone = 0,
        BorderTop,
        BorderBottom,
        BorderLeft,
        BorderRight,
        BorderTopBottom,
        BorderLeftRight,
        BorderAll
    };
    enum { kHeight = 30, kSlots = 6 };

    explicit CUnivGoldIndiInfoWnd(std::shared_ptr<IMarketDataSource> market = nullptr);
    ~CUnivGoldIndiInfoWnd() override;

    void SetBorderStyle(EmBorderStyle style) { m_borderStyle = style; }
    EmBorderStyle GetBorderStyle() const { return m_borderStyle; }
    // The four figures as painted ("-" when one cannot be worked out), UTF-8.
    std::vector<std::string> GetFigures() const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    int ReqQuote(const std::string& objId);
    void UpdateData(const CMarketAnswer& answer);
    DECLARE_MESSAGE_MAP()

private:
    using Inbox = tzwin::CMailbox<MarketAnswerPtr>;
    struct Slot {
        double value = 0;
        bool valid = false;
    };

    COLORREF m_bkColor;
    COLORREF m_lineColor;
    COLORREF m_textColor;
    EmBorderStyle m_borderStyle = BorderNone;
    std::shared_ptr<IMarketDataSource> m_market;
    std::shared_ptr<Inbox> m_inbox;
    std::vector<int> m_reqIds;
    Slot m_slots[kSlots];
};
