// The order-entry board of the trade panel: the contract choice with its lock, the price field
// (a price mode, "对手价" or "排队价", or a fixed price) with its mode button, the lots field, the
// maximum lots the funds allow and the three two-line order buttons (open long, open short,
// close). The prices, the checks and the orders are COrderBoardLogic's; the board feeds it the
// fields and shows its results.
//
// Threads: UI thread only; the logic's answers come through the UI poster.
#pragma once

#include <memory>
#include <string>

#include <tzwin/Afx.h>

#include "COrderBoardLogic.h"
#include "TradeRecords.h"
#include "TradeWndContext.h"
#include "TraderMessages.h"

class CComBoxEx;
class CComEditEx;
class CEditCheckerBase;
class CTabVeneerBtn;
class CTZButton;
namespace Gdiplus {
class Image;
}

class CTabVeneerBar : public CWnd {
public:
    explicit CTabVeneerBar(const TradeWndContext& context);
    ~CTabVeneerBar() override;

    // Fills the contract choice from the data store's active contracts: at creation and again
    // whenever a new list arrives, keeping the trader's contract while it is still listed.
    void FillContractList();
    void SelectContract(const CString& code);
    void SetPosition(const OrderTemplate& record);
    void SetOrderPrice(double price);
    std::string GetContractKey() const { return m_contractKey; }
    // New quotes in the data store: the buttons and the maximum lots again.
    void RefreshQuote(const std::string& unused = std::string());
    void SetPriceFromCommand(bool on) { m_priceFromCommand = on; }
    // The available funds changed ("CurrCanUse"): the maximum lots again.
    void OnFundsChanged();

    COrderBoardLogic& Logic() { return *m_logic; }
    CComBoxEx* ContractChoice() const { return m_contracts; }
    CComEditEx* PriceField() const { return m_price; }
    CComEditEx* LotsField() const { return m_lots; }
    CTabVeneerBtn* OrderButton(int index) const;  // 1004, 1005, 1006
    CTZButton* LockButton() const { return m_lock; }
    CTZButton* MaxLotsLabel() const { return m_maxLots; }
    bool IsLocked() const { return m_locked; }
    const CString& ContractCode() const { return m_contractCode; }

    void SelectOpponentPrice();
    void SelectQueuePrice();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT OnButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnContractChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnSpinChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKeyUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshButtons(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetPriceThousandths(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditPaste(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMaxQuantity(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutControls();
    void ShowPriceModeMenu();
    void ReplaceModeWithLastPrice();
    void SetPriceDecimals(int decimals);
    // Feeds the fields to the logic, refreshes it and shows its results.
    void UpdateOrderButtons();
    void Press(COrderBoardLogic::Button button);
    CTZButton* MakeLabel(const CString& text, int index, const LOGFONTW& font);
    UINT NextId() { return m_nextId++; }

    TradeWndContext m_ctx;
    std::unique_ptr<COrderBoardLogic> m_logic;
    UINT m_nextId = 1000;
    COLORREF m_back = 0xFFFFFF;
    COLORREF m_text;
    bool m_locked = false;
    bool m_priceFromCommand = false;
    CString m_contractCode;
    std::string m_contractKey;
    OrderTemplate m_selected{"", "", "", "", 0, -1};
    std::string m_closeSide;

    CTZButton* m_labels[3] = {nullptr, nullptr, nullptr};
    CTabVeneerBtn* m_buttons[3] = {nullptr, nullptr, nullptr};
    CTZButton* m_lock = nullptr;
    CTZButton* m_mode = nullptr;
    CComBoxEx* m_contracts = nullptr;
    CComEditEx* m_price = nullptr;
    CComEditEx* m_lots = nullptr;
    CTZButton* m_maxLots = nullptr;
    std::unique_ptr<CEditCheckerBase> m_lotsChecker;
    Gdiplus::Image* m_lockImage = nullptr;
    Gdiplus::Image* m_unlockImage = nullptr;
    Gdiplus::Image* m_modeImage = nullptr;
};
