// The list of the automatic bracket settings: per contract a check box with its code and two
// number fields (stop-loss and take-profit distances in minimum price steps), three contracts
// side by side per row, under a header of the column titles. UI thread only.
#pragma once

#include <vector>

#include <tzwin/Afx.h>

#include "CAutoBracketModel.h"

class CCheckEx;
class CEditEx;

class CTScrollWnd : public CWnd {
public:
    static constexpr int kCellWidth = 90 + 2 + 68 + 20 + 68 + 46;
    static constexpr int kFieldHeight = 20, kRowGap = 10, kHeaderGap = 10;

    struct Triple {
        CCheckEx* check = nullptr;
        CEditEx* stop = nullptr;  // "止损"
        CEditEx* take = nullptr;  // "止盈"
    };

    explicit CTScrollWnd(const std::vector<AutoBracketItem>& items) : m_items(items) {}
    ~CTScrollWnd() override;

    const std::vector<Triple>& Triples() const { return m_triples; }
    int HeaderHeight() const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    std::vector<AutoBracketItem> m_items;
    std::vector<Triple> m_triples;
};
