/*
 * Feeds the quote figures of one contract into a calculator and keeps the two image buttons in
 * step with the favourite list and the warning store. Each setter takes the same path: Values
 * picks the calculator, the setter fills it, and Store runs the script where asked, puts the
 * calculator back and repaints. SetCurObjID moves only the buttons to another contract and
 * SetStatic alone can reset the figures, so a change of contract needs both. The buttons live from
 * OnCreate to OnDestroy, and the image lists they draw from are released after them.
 */
#include "CQuoteWnd.h"

#include "CDataStorage.h"
#include "CImageOpt.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "CWarner.h"
#include "CZXPZ.h"
#include "TzCfg.h"
#include "WidgetMessages.h"
#include "lua_calculator.h"

namespace {

// A value of 4294967295 or more marks a missing one.
constexpr double kMissingValue = 4294967295.0;

// The warnings of the UI data store; the setting window of the warning manager.
class StoreWarnings : public IQuoteWarnings {
public:
    // The map is copied, and the returned shared pointer keeps the entry alive after that copy is
    // gone.
    std::shared_ptr<tzui_data::TWarningInfo> Find(const std::string& code) override {
        auto map = CDataStorage::GetInstance()->GetWarnInfosMap();
        auto it = map.find(code);
        return it == map.end() ? nullptr : it->second;
    }
    void Disable(const std::string& code, bool off) override {
        CDataStorage::GetInstance()->WarningDisable(code, off);
    }
    void OpenSetting(const std::string& code) override {
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd(code);
    }
};

// Appends four entries in the order normal, light, press, disabled. A missing path gives a null
// entry instead of none, because ChgZXPZBtnStatus and ChgWarnBtnStatus pick images by position.
void LoadIcon(int entry, std::vector<Gdiplus::Image*>& out) {
    const TImgIcon icon = TzCfg().GetTzNewImgIcon(static_cast<EmImgIcon>(entry));
    for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled}) {
        const std::string file = CWidgetSkin::ImagePath(*path);
        out.push_back(file.empty() ? nullptr : CImageOpt::AddImage(file));
    }
}

std::string ScriptPath() {
    return TzCfg().GetCfgDirectory() + "skin/modules/lua/quote.lua";
}

}  // namespace

TZ_BEGIN_MSGMAP(CQuoteWnd, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_warning_update, tz_mode_post_ui, &CQuoteWnd::CallBackWarn)
TZ_END_MSGMAP()

BEGIN_MESSAGE_MAP(CQuoteWnd, CInfoItem)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CQuoteWnd::OnSswmSsbuttonexButtondown)
END_MESSAGE_MAP()

CQuoteWnd::CQuoteWnd(DrawContext::DataType type, std::shared_ptr<IQuoteWarnings> warnings)
    : m_warnings(warnings ? std::move(warnings) : std::make_shared<StoreWarnings>()) {
    m_nDataType = type;
    m_bkColor = TzCfg().GetColor("bg1");
    // Eight images: 0 to 3 are shown for a favourite, 4 to 7 for any other contract.
    LoadIcon(21, m_favImages);
    LoadIcon(20, m_favImages);
    // Twelve images: 0 to 3 serve an active warning, 4 to 7 no warning, 8 to 11 one switched off.
    // Reordering these calls would swap the states on screen.
    LoadIcon(18, m_warnImages);
    LoadIcon(17, m_warnImages);
    LoadIcon(19, m_warnImages);
}

CQuoteWnd::~CQuoteWnd() {
    TzDetach();
    // Done while this class is still whole, so its own OnDestroy runs. The release that follows
    // matters when the window was never created.
    if (m_hWnd) DestroyWindow();
    ReleaseImages();
}

// The shown lists only borrow pointers from the two image lists, so they are cleared and not
// released. A second call finds empty lists.
void CQuoteWnd::ReleaseImages() {
    for (auto* list : {&m_favImages, &m_warnImages}) {
        for (Gdiplus::Image* image : *list) CImageOpt::DelImage(image);
        list->clear();
    }
    m_favShown.clear();
    m_warnShown.clear();
}

int CQuoteWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CInfoItem::OnCreate(lpCreateStruct) == -1) return -1;
    // The buttons start with empty rectangles and OnSize places them. The click handler compares
    // its lParam with these same ids.
    for (int id : {kFavouriteId, kWarningId, kStatusId}) {
        auto* button = new CTZButton();
        button->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id);
        button->SetBackColor(m_bkColor);
        button->SetIndex(id);
        (id == kFavouriteId ? m_pFavBtn : id == kWarningId ? m_pWarnBtn : m_pStatusBtn) = button;
    }
    m_pStatusBtn->SetBtnTextFont(5);
    m_pStatusBtn->SetPureTextColor(RGB(100, 100, 100), static_cast<COLORREF>(-1),
                                   static_cast<COLORREF>(-1), RGB(100, 100, 100));
    // The callback holds a bare this, so OnDestroy has to cancel it with the number kept here.
    m_nZXPZReg = CZXPZ::getInstance()->Register(
        [this](UINT a, LPARAM b) { ZXPZCallback(a, static_cast<long>(b)); });
    m_bZXPZRegistered = true;
    return 0;
}

void CQuoteWnd::OnSize(UINT nType, int cx, int cy) {
    CInfoItem::OnSize(nType, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    // The image buttons follow the right edge: in a client area 300 wide the favourite spans 245
    // to 265 and the warning 268 to 288. The status text stays at the left.
    const struct {
        CTZButton* button;
        RECT* place;
        CRect rect;
    } places[] = {
        {m_pFavBtn, &m_rcFav, CRect(rc.right - 55, rc.top + 7, rc.right - 35, rc.top + 27)},
        {m_pWarnBtn, &m_rcWarn, CRect(rc.right - 32, rc.top + 7, rc.right - 12, rc.top + 27)},
        {m_pStatusBtn, &m_rcStatus, CRect(rc.left + 8, rc.top + 30, rc.left + 208, rc.top + 50)},
    };
    for (const auto& p : places) {
        if (!p.button || !p.button->GetSafeHwnd()) continue;
        p.button->MoveWindow(&p.rect, TRUE);
        *p.place = p.rect;
    }
}

void CQuoteWnd::OnDestroy() {
    if (m_bZXPZRegistered) CZXPZ::getInstance()->Cancel(m_nZXPZReg);
    m_bZXPZRegistered = false;
    // Works on the addresses of the members so that each ends up null, which the setters test
    // before they touch a button.
    for (CTZButton** button : {&m_pFavBtn, &m_pWarnBtn, &m_pStatusBtn}) {
        if (*button && (*button)->GetSafeHwnd()) (*button)->DestroyWindow();
        delete *button;
        *button = nullptr;
    }
    // Released only now because the buttons were handed these pointers through SetImageList.
    ReleaseImages();
    CInfoItem::OnDestroy();
}

CTZButton* CQuoteWnd::GetButton(int id) const {
    return id == kFavouriteId ? m_pFavBtn
           : id == kWarningId ? m_pWarnBtn
           : id == kStatusId  ? m_pStatusBtn
                              : nullptr;
}

// Any id but the favourite's, the status button's included, gives the warning list.
const std::vector<Gdiplus::Image*>& CQuoteWnd::GetShownImages(int id) const {
    return id == kFavouriteId ? m_favShown : m_warnShown;
}

void CQuoteWnd::SetCurObjID(const std::string& code) {
    m_strObj = code;
    ChgZXPZBtnStatus(GetCurInstStateforZXPZ());
    ChgWarnBtnStatus(GetCurInstStateforWarn());
}

std::shared_ptr<lua_calculator> CQuoteWnd::Values(const std::string* newObj) {
    auto calc = GetCalculator();
    std::string obj;
    // A fresh calculator needs a stored Obj that differs exactly, case included. Without a stored
    // Obj the values are kept, so quotes that arrive before the first static data survive.
    if (newObj && calc->get("Obj", obj) && obj != *newObj) return create_lua_calculator();
    return calc;
}

void CQuoteWnd::Store(const std::shared_ptr<lua_calculator>& calc,
                      const std::vector<std::string>* outputs) {
    // Runs before the calculator is put back, so the derived values are stored together with their
    // inputs.
    if (outputs) calc->run_file(ScriptPath(), *outputs);
    SetCalculator(calc);
    if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

void CQuoteWnd::SetStatic(const tagIVStatic& st) {
    auto calc = Values(&st.Obj);
    // This is the key Values compares next time. An empty Obj also differs from a stored code and
    // so empties the panel.
    calc->set("Obj", st.Obj);
    calc->set("InstrumentID", st.InstrumentID);
    calc->set("InstrumentName", st.InstrumentName);
    calc->set("PreSettlementPrice", st.PreSettlementPrice);
    calc->set("PreClosePrice", st.PreClosePrice);
    calc->set("UpperLimitPrice", st.UpperLimitPrice);
    calc->set("LowerLimitPrice", st.LowerLimitPrice);
    Store(calc, nullptr);
}

void CQuoteWnd::SetDyna(const tagIVDyna& dyna) {
    auto calc = Values();
    calc->set("OpenPrice", dyna.OpenPrice);
    calc->set("HighestPrice", dyna.HighestPrice);
    calc->set("LowestPrice", dyna.LowestPrice);
    calc->set("LastPrice", dyna.LastPrice);
    calc->set("Volume", dyna.Volume);
    calc->set("Amount", dyna.Amount);
    static const std::vector<std::string> outputs = {"Change", "ChangeRatio", "Amplitude",
                                                     "AveragePrice"};
    Store(calc, &outputs);
}

void CQuoteWnd::SetTick(const tagIVTick& tick) {
    auto calc = Values();
    calc->set("NowVolume", tick.NowVolume);
    Store(calc, nullptr);
}

void CQuoteWnd::SetMmp(const tagIVMmp& mmp) {
    auto calc = Values();
    // A level without a price is an empty level: its volume is no value either (the missing
    // mark, which the panel shows as "-" and the script leaves out), not a volume of 0.
    auto side = [&](const char* price, const char* volume, const std::vector<double>& prices,
                    const std::vector<int64_t>& volumes) {
        // Keys count from 1, so prices[0] becomes BuyPrice1. Entries past the fifth are ignored,
        // and a level beyond a shorter list keeps what the calculator already held.
        for (size_t i = 0; i < prices.size() && i < 5; ++i)
            calc->set(price + std::to_string(i + 1), prices[i]);
        for (size_t i = 0; i < volumes.size() && i < 5; ++i) {
            // The negated comparison makes NaN an empty level too. A volume with no matching price
            // entry is stored as it is.
            const bool empty = i < prices.size() && !(prices[i] < kMissingValue);
            if (empty)
                calc->set(volume + std::to_string(i + 1), kMissingValue);
            else
                calc->set(volume + std::to_string(i + 1), volumes[i]);
        }
    };
    side("BuyPrice", "BuyVolume", mmp.BuyPrices, mmp.BuyVolumes);
    side("SellPrice", "SellVolume", mmp.SellPrices, mmp.SellVolumes);
    static const std::vector<std::string> outputs = {"CommitteePoor", "CommitteeRatio"};
    Store(calc, &outputs);
}

void CQuoteWnd::SetTradeStatus(const std::string& text) {
    // Without a button the text is dropped, not kept for later.
    if (!m_pStatusBtn) return;
    m_pStatusBtn->SetButtonText(CString(TzCfg::UTF8toUNICODE(text).c_str()));
    if (m_pStatusBtn->GetSafeHwnd()) m_pStatusBtn->InvalidateRect(nullptr, TRUE);
}

void CQuoteWnd::ChgZXPZBtnStatus(unsigned state) {
    if (m_favImages.empty() || !m_pFavBtn) return;
    if (state != 1 && state != 2) return;
    const size_t first = state == 1 ? 0 : 4;
    m_favShown.assign(m_favImages.begin() + first, m_favImages.begin() + first + 4);
    m_pFavBtn->SetImageList(m_favShown);
    if (m_pFavBtn->GetSafeHwnd()) m_pFavBtn->InvalidateRect(nullptr, TRUE);
}

void CQuoteWnd::ChgWarnBtnStatus(unsigned state) {
    if (m_warnImages.empty() || !m_pWarnBtn) return;
    switch (state) {
        case 0:
            // State 0 puts the disabled image in all four slots, and the button is disabled below.
            // GetCurInstStateforWarn does not return it, so it takes a direct call.
            m_warnShown.assign(4, m_warnImages[3]);
            break;
        case 1:
            m_warnShown.assign(m_warnImages.begin() + 4, m_warnImages.begin() + 8);
            break;
        case 2:
            m_warnShown.assign(m_warnImages.begin(), m_warnImages.begin() + 4);
            break;
        case 3:
            m_warnShown.assign(m_warnImages.begin() + 8, m_warnImages.begin() + 12);
            break;
        default:
            return;
    }
    m_pWarnBtn->SetImageList(m_warnShown);
    m_pWarnBtn->EnableButton(state != 0);
    if (m_pWarnBtn->GetSafeHwnd()) m_pWarnBtn->InvalidateRect(nullptr, TRUE);
}

unsigned CQuoteWnd::GetCurInstStateforZXPZ() {
    return CZXPZ::getInstance()->IsZXPZ(m_strObj) ? 1 : 2;
}

unsigned CQuoteWnd::GetCurInstStateforWarn() {
    auto warning = m_warnings->Find(m_strObj);
    if (!warning) return 1;
    return warning->IsActive ? 2 : 3;
}

void CQuoteWnd::ZXPZCallback(unsigned, long) {
    // Both arguments are ignored: the state is asked again for the current contract, whichever one
    // changed.
    ChgZXPZBtnStatus(GetCurInstStateforZXPZ());
}

bool CQuoteWnd::CallBackWarn(int) {
    ChgWarnBtnStatus(GetCurInstStateforWarn());
    return true;
}

LRESULT CQuoteWnd::OnSswmSsbuttonexButtondown(WPARAM, LPARAM lParam) {
    switch (lParam) {
        case kFavouriteId:
            CZXPZ::getInstance()->HandleZXPZ(m_strObj);
            break;
        case kWarningId:
            // The state is read afresh at the click and not taken from the image shown: 1 opens
            // the setting window, 2 switches the warning off, 3 switches it on again.
            switch (GetCurInstStateforWarn()) {
                case 1:
                    m_warnings->OpenSetting(m_strObj);
                    break;
                case 2:
                    m_warnings->Disable(m_strObj, true);
                    break;
                case 3:
                    m_warnings->Disable(m_strObj, false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return 0;
}
