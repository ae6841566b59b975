// The quote panel of the right-hand information window: the figures of the current contract
// (name, code, prices, change, volumes, the five-level order book), laid out by information-item
// layout 0, with a favourite button, a price-warning button and the contract's trading status.
//
// The setters fill the panel's calculator (a copy of the stored values, so static values, quotes
// and the order book may arrive apart and are shown together); a new contract code starts from
// an empty calculator, so no value of the previous contract stays under the new name. SetDyna
// and SetMmp run the skin's quote script for the derived values.
//
// Threads: UI thread only. Favourite changes arrive through CZXPZ's callback, warning-list
// changes as notification 3 posted to the UI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CInfoItem.h"
#include "CTzCmdTarget.h"
#include "TzUiData.h"

class CTZButton;

// The price warnings the panel looks at; the real one asks the UI data store and opens the
// warning-setting window, tests put a fake in its place.
class IQuoteWarnings {
public:
    virtual ~IQuoteWarnings() = default;
    // Null when the contract has no warning.
    virtual std::shared_ptr<tzui_data::TWarningInfo> Find(const std::string& code) = 0;
    // off: switch the contract's warning off, else on.
    virtual void Disable(const std::string& code, bool off) = 0;
    virtual void OpenSetting(const std::string& code) = 0;
};

class CQuoteWnd : public CInfoItem, public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    enum { kFavouriteId = 1001, kWarningId = 1002, kStatusId = 1003 };

    struct tagIVStatic {
        std::string Obj;
        std::string InstrumentID;
        std::string InstrumentName;
        std::string ExchangeID;
        std::string Reserved;
        double PreClosePrice = 0;
        double PreSettlementPrice = 0;
        double UpperLimitPrice = 0;
        double LowerLimitPrice = 0;
    };
    struct tagIVDyna {
        int64_t Time = 0;
        double OpenPrice = 0;
        double HighestPrice = 0;
        double LowestPrice = 0;
        double LastPrice = 0;
        int64_t Volume = 0;
        double Amount = 0;
        int64_t Reserved = 0;
    };
    struct tagIVTick {
        int64_t Reserved = 0;
        int64_t NowVolume = 0;
    };
    // Five levels each, level 1 first; a level beyond a vector's end is left unset.
    struct tagIVMmp {
        int64_t Time = 0;
        std::vector<double> BuyPrices;
        std::vector<int64_t> BuyVolumes;
        std::vector<double> SellPrices;
        std::vector<int64_t> SellVolumes;
    };

    // warnings: nullptr asks the UI data store.
    explicit CQuoteWnd(DrawContext::DataType type = DrawContext::QuotePanel,
                       std::shared_ptr<IQuoteWarnings> warnings = nullptr);
    ~CQuoteWnd() override;

    void SetCurObjID(const std::string& code);
    void SetStatic(const tagIVStatic& st);
    void SetDyna(const tagIVDyna& dyna);
    void SetTick(const tagIVTick& tick);
    void SetMmp(const tagIVMmp& mmp);
    // The trading status and the last quote's time (UTF-8) on the status button.
    void SetTradeStatus(const std::string& text);

    void ChgZXPZBtnStatus(unsigned state);
    void ChgWarnBtnStatus(unsigned state);
    // 1 a favourite, 2 not.
    unsigned GetCurInstStateforZXPZ();
    // 1 no warning, 2 a warning switched on, 3 one switched off.
    unsigned GetCurInstStateforWarn();
    void ZXPZCallback(unsigned, long);
    bool CallBackWarn(int id);

    const std::string& GetCurObjID() const { return m_strObj; }
    CTZButton* GetButton(int id) const;
    // The images each button shows now (normal, light, press, disabled), as last applied.
    const std::vector<Gdiplus::Image*>& GetFavouriteImages() const { return m_favImages; }
    const std::vector<Gdiplus::Image*>& GetWarningImages() const { return m_warnImages; }
    const std::vector<Gdiplus::Image*>& GetShownImages(int id) const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnSswmSsbuttonexButtondown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The stored values to update, or a fresh calculator when the contract code changes.
    std::shared_ptr<lua_calculator> Values(const std::string* newObj = nullptr);
    void Store(const std::shared_ptr<lua_calculator>& calc,
               const std::vector<std::string>* outputs);
    void ReleaseImages();

    CTZButton* m_pFavBtn = nullptr;
    RECT m_rcFav{0, 0, 0, 0};
    std::vector<Gdiplus::Image*> m_favImages;
    CTZButton* m_pWarnBtn = nullptr;
    RECT m_rcWarn{0, 0, 0, 0};
    std::vector<Gdiplus::Image*> m_warnImages;
    CTZButton* m_pStatusBtn = nullptr;
    RECT m_rcStatus{0, 0, 0, 0};
    std::string m_strObj;
    int m_nZXPZReg = 0;
    bool m_bZXPZRegistered = false;
    std::shared_ptr<IQuoteWarnings> m_warnings;
    std::vector<Gdiplus::Image*> m_favShown, m_warnShown;
};
