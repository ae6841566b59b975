// The list of the automatic bracket settings: per contract a check box with its code and two
// number fields (stop-loss and take-profit distances in minimum price steps), three contracts
// side by side per row, under a header of the column titles; the rows scroll under the header
// when they outgrow the list. UI thread only.
#pragma once

#include <vector>

#include <CScrollPanel.h>

#include "CAutoBracketModel.h"

class CCheckEx;
class CEditEx;
class CScrollWndTitle;

class CTScrollWnd : public CScrollPanel {
public:
    // One contract cell: the check box with its code, then the two number fields, each wide
    // enough for its hint "个最小变动价位" in the labels' font.
    static constexpr int kCheckWidth = 90, kFieldWidth = 100;
    static constexpr int kStopLeft = kCheckWidth + 2, kTakeLeft = kStopLeft + kFieldWidth + 12;
    static constexpr int kCellWidth = kTakeLeft + kFieldWidth + 30;
    static constexpr int kFieldHeight = 20, kRowGap = 10, kHeaderGap = 10;

    struct Triple {
        CCheckEx* check = nullptr;
        CEditEx* stop = nullptr;  // "止损"
        CEditEx* take = nullptr;  // "止盈"
    };

    explicit CTScrollWnd(const std::vector<AutoBracketItem>& items) : m_items(items) {}
    ~CTScrollWnd() override;

    const std::vector<Triple>& Triples() const { return m_triples; }
    CScrollWndTitle* Title() const { return m_title; }
    // The header's height: the height of the labels' font and 10.
    static int HeaderHeight();
    // The scroll height for n contracts: the header and a row of three per 30 pixels.
    static int ContentHeight(size_t n);

    int OnCreate(LPCREATESTRUCT cs) override;

protected:
    void Resize(UINT sizeType, int clientW, int clientH, int dx, int dy) override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    std::vector<AutoBracketItem> m_items;
    std::vector<Triple> m_triples;
    CScrollWndTitle* m_title = nullptr;
};
