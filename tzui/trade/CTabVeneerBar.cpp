/*
 * Runs the order entry board: a contract list, price and lots fields and three order buttons.
 * Changes to the inputs end in UpdateOrderButtons, which hands the field texts, the selected
 * position and the funds to COrderBoardLogic and copies the resulting captions back. A contract
 * change arrives as SSWM_COMBOXEX_SELCHANGE and puts the price field back into a price mode, so a
 * definite price must be set after it. The controls exist from OnCreate to OnDestroy, which sets
 * their pointers to null.
 */
#include "CTabVeneerBar.h"

#include <cwchar>

#include <CComBoxEx.h>
#include <CComEditEx.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CMenu.h>
#include <tzwin/CPaintDC.h>

#include "CTabVeneerBtn.h"
#include "TradeImages.h"
#include "TradeViewIds.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TraderSeams.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "VeneerBarEditChecker.h"

BEGIN_MESSAGE_MAP(CTabVeneerBar, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTabVeneerBar::OnButtonDown)
ON_MESSAGE(SSWM_COMBOXEX_SELCHANGE, &CTabVeneerBar::OnContractChanged)
ON_MESSAGE(SSWM_SPIN_CHANGE, &CTabVeneerBar::OnSpinChange)
ON_MESSAGE(SSWM_EDITEX_KEYUP, &CTabVeneerBar::OnEditKeyUp)
ON_MESSAGE(WM_BOARD_REFRESH_BUTTONS, &CTabVeneerBar::OnRefreshButtons)
ON_MESSAGE(WM_BOARD_SET_PRICE_THOUSANDTHS, &CTabVeneerBar::OnSetPriceThousandths)
ON_MESSAGE(SSWM_EDITEX_PASTE, &CTabVeneerBar::OnEditPaste)
ON_MESSAGE(WM_BOARD_SET_MAX_QUANTITY, &CTabVeneerBar::OnSetMaxQuantity)
END_MESSAGE_MAP()

namespace {

// Control indexes: button presses and spin changes bring them back in lParam.
constexpr int kPriceField = 1010, kLotsField = 1011, kLock = 1013, kMaxLots = 1015, kMode = 1018;
constexpr UINT kOpponentCmd = 18231, kQueueCmd = 18232;
// These texts are the price mode itself: they stand in the price field, OnSpinChange compares
// against them and UpdateOrderButtons passes them on as the price text. Both uses must keep the
// same wording.
const wchar_t* const kOpponent = L"对手价";
const wchar_t* const kQueue = L"排队价";

int Skin(const char* key) {
    return TradeSkin::Int("TabVeneerBar", key);
}

LOGFONTW SkinFont(const char* key) {
    return TradeSkin::Font("TabVeneerBar", key);
}

// Rounds to the given number of decimals and pads with zeros: 562.5 with 2 decimals gives
// "562.50".
std::wstring Fixed(double v, int decimals) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, v);
    return text;
}

// Cuts a "code.exchange" key at its first dot; a key without a dot comes back whole, as find then
// gives npos.
std::string CodeOf(const std::string& key) {
    return key.substr(0, key.find('.'));
}

}  // namespace

// The trade, quotes and prompt pointers of the context are dereferenced here, so they must be set
// before the board is constructed.
CTabVeneerBar::CTabVeneerBar(const TradeWndContext& context)
    : m_ctx(context), m_text(TzCfg().GetColor("T14")) {
    const TradeWndContext& s = m_ctx;
    COrderBoardLogic::Hooks hooks;
    hooks.orderAccepted = [this] {
        // An answer that comes when the board has no window is dropped.
        if (CWnd* parent = GetParent(); parent && GetSafeHwnd())
            parent->PostMessage(WM_BOARD_ORDER_ACCEPTED, 0, 0);
    };
    hooks.fundsChanged = [this] { m_ctx.PostRefreshMoney(); };
    hooks.serviceError = [this](int64_t code, const std::wstring& message) {
        m_ctx.PostError(code, message);
    };
    hooks.openTransfer = [this] {
        // No menu row was pressed here, so the menu gets its own message beside the one that shows
        // the view.
        m_ctx.PostToWindow(WM_TRADE_SHOW_VIEW, kViewTransfer);
        m_ctx.PostToWindow(WM_TRADE_SELECT_MENU, kViewTransfer);
    };
    ITradePrompt* prompt = s.prompt;
    hooks.notice = [prompt](const std::wstring& text) { prompt->Ask(text, L"提示", 0); };
    m_logic = std::make_unique<COrderBoardLogic>(*s.trade, *s.quotes, *s.prompt, s.post, hooks);
}

CTabVeneerBar::~CTabVeneerBar() = default;

// Maps 1004, 1005 and 1006 to the three array slots, any other index to null. After OnDestroy the
// slots are null as well.
CTabVeneerBtn* CTabVeneerBar::OrderButton(int index) const {
    return index >= 1004 && index <= 1006 ? m_buttons[index - 1004] : nullptr;
}

// A label is a button with the same colours in all four states, so it looks the same under the
// mouse or when pressed. The caller keeps the pointer and OnDestroy deletes it.
CTZButton* CTabVeneerBar::MakeLabel(const CString& text, int index, const LOGFONTW& font) {
    auto* label = new CTZButton;
    label->Create(WS_CHILD | WS_VISIBLE, CRect(), this, NextId());
    label->SetIndex(index);
    label->SetBackColor(m_back);
    label->SetPureButton(true, m_back, m_back, m_back, m_back);
    label->SetPureTextColor(m_text, m_text, m_text, m_text);
    label->SetButtonText(text);
    label->SetFont(font);
    return label;
}

int CTabVeneerBar::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const LOGFONTW font1 = SkinFont("font1");
    const wchar_t* const labels[] = {L"合约", L"价格", L"手数"};
    for (int i = 0; i < 3; ++i) m_labels[i] = MakeLabel(labels[i], 1001 + i, font1);
    for (int i = 0; i < 3; ++i) {
        auto* b = new CTabVeneerBtn;
        b->Create(WS_CHILD | WS_VISIBLE, CRect(), this, NextId());
        // The indexes must stay consecutive, as OrderButton subtracts 1004 to find the slot.
        b->SetIndex(1004 + i);
        b->SetButtonStyle(7 + i);
        b->SetBackColor(m_back);
        b->SetFont(font1);
        b->EnableCustomDarw(true);
        m_buttons[i] = b;
    }
    // White captions on the coloured order buttons.
    m_buttons[0]->SetPureTextColor(0xFFFFFF, 0xFFFFFF, (COLORREF)-1, 0xFFFFFF);
    m_buttons[1]->SetPureTextColor(0xFFFFFF, 0xFFFFFF, (COLORREF)-1, 0xFFFFFF);
    m_buttons[2]->SetPureTextColor(0xFFFFFF, 0xFFFFFF, (COLORREF)-1, 0xFFFFFF);
    // Closing stays off until the logic reports closeEnabled.
    m_buttons[2]->EnableButton(0);

    m_lockImage = TradeImage("img0/TradeLock/lock.png");
    m_unlockImage = TradeImage("img0/TradeLock/Unlock.png");
    m_modeImage = TradeImage("img0/sight.png");
    m_lock = new CTZButton;
    m_lock->Create(WS_CHILD | WS_VISIBLE, CRect(), this, NextId());
    m_lock->SetIndex(kLock);
    m_lock->SetBackColor(m_back);
    m_lock->SetImageList({m_unlockImage, m_unlockImage, m_unlockImage, m_unlockImage});
    m_mode = new CTZButton;
    m_mode->Create(WS_CHILD | WS_VISIBLE, CRect(), this, NextId());
    m_mode->SetIndex(kMode);
    m_mode->SetBackColor(m_back);
    m_mode->SetImageList({m_modeImage, m_modeImage, m_modeImage, m_modeImage});

    m_contracts = new CComBoxEx;
    m_contracts->Create(CRect(), this, NextId());
    m_contracts->SetBkColor(m_back);
    m_contracts->SetFatherBackColor(m_back);
    m_contracts->SetFont(SkinFont("font2"));

    m_price = new CComEditEx;
    m_price->Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(), this, NextId());
    m_price->SetIndex(kPriceField);
    m_price->SetExType(EDITEX_TYPE_DOUBLE);
    // A starting value; OnContractChanged sets the decimals of the chosen contract.
    SetPriceDecimals(2);
    LOGFONTW font3 = SkinFont("font3");
    // A negative height asks for a character height of 14 units instead of the skin's size; the
    // rest of the font stays the skin's.
    font3.lfHeight = -14;
    m_price->SetFont(font3);
    m_price->SetFatherBackColor(m_back);

    m_lots = new CComEditEx;
    m_lots->Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(), this, NextId());
    m_lots->SetIndex(kLotsField);
    m_lots->SetExType(EDITEX_TYPE_DIGIT);
    m_lots->SetFont(SkinFont("font4"));
    m_lots->SetFatherBackColor(m_back);
    // The lots field receives only a raw pointer, so the board owns the checker and must keep it
    // as long as the field exists.
    m_lotsChecker = std::make_unique<VeneerBarEditChecker>();
    m_lots->SetInputChecker(m_lotsChecker.get());
    m_lots->SetInputString(L"1");

    m_maxLots = MakeLabel(L"", kMaxLots, font1);
    m_maxLots->SetPureTextColor(m_text, (COLORREF)-1, (COLORREF)-1, (COLORREF)-1);
    m_maxLots->SetDefAlign(0, 0, 0);

    // The limits go in before the first Refresh of the logic, which the calls below lead to.
    m_logic->SetLotLimits(Skin("AuTDMaxNumHand"), Skin("AgTDMaxNumHand"), Skin("mAuTDMaxNumHand"));
    // The selection message is only posted here and is handled after OnCreate returns, so the next
    // calls give the board its first state. They must follow the creation of all controls:
    // UpdateOrderButtons checks the price and lots fields but also writes to the order buttons and
    // the maximum label.
    FillContractList();
    SelectOpponentPrice();
    UpdateOrderButtons();
    return 0;
}

void CTabVeneerBar::OnDestroy() {
    CWnd::OnDestroy();
    // Takes the pointer by reference so that the member itself becomes null, which the null checks
    // in the other methods rely on.
    auto destroy = [](auto*& w) {
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
        delete w;
        w = nullptr;
    };
    for (auto*& l : m_labels) destroy(l);
    for (auto*& b : m_buttons) destroy(b);
    destroy(m_lock);
    destroy(m_mode);
    destroy(m_contracts);
    destroy(m_price);
    destroy(m_lots);
    destroy(m_maxLots);
}

void CTabVeneerBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    LayoutControls();
}

// Stacks three rows of 23 pixels with gaps of 10: with the client at 0, 0 they start at 20, 53 and
// 86. The maximum label follows at 114 to 134 and the order buttons start at 154. Without controls
// there is nothing to place.
void CTabVeneerBar::LayoutControls() {
    if (!m_contracts) return;
    CRect c;
    GetClientRect(&c);
    const CRect contractLabel(c.left + 20, c.top + 20, c.left + 60, c.top + 43);
    m_labels[0]->MoveWindow(&contractLabel);
    const CRect choice(contractLabel.right, contractLabel.top, contractLabel.right + 128,
                       contractLabel.top + 23);
    m_contracts->MoveWindow(&choice);
    const int lw = Skin("LockBtnWidth"), lh = Skin("LockBtnHight");
    const int lockLeft = choice.right + Skin("IntervalLock");
    // Centres the lock in the 23 pixel row, rounding a half up: a height of 16 leaves 7, so it
    // starts 4 below the row's top.
    const int lockTop = choice.top + int((23 - lh) * 0.5 + 0.5);
    m_lock->MoveWindow(lockLeft, lockTop, lw, lh);
    const CRect priceLabel(contractLabel.left, contractLabel.bottom + 10, contractLabel.left + 40,
                           contractLabel.bottom + 33);
    m_labels[1]->MoveWindow(&priceLabel);
    const CRect price(priceLabel.right, priceLabel.top, priceLabel.right + 128, priceLabel.bottom);
    m_price->MoveWindow(&price);
    m_mode->MoveWindow(lockLeft - 2, price.top + 3, 18, 18);
    const CRect lotsLabel(priceLabel.left, price.bottom + 10, priceLabel.left + 40,
                          price.bottom + 33);
    m_labels[2]->MoveWindow(&lotsLabel);
    const CRect lots(lotsLabel.right, lotsLabel.top, lotsLabel.right + 128, lotsLabel.bottom);
    m_lots->MoveWindow(&lots);
    const CRect maxLots(lots.left, lots.bottom + 5, lots.left + 200, lots.bottom + 25);
    m_maxLots->MoveWindow(&maxLots);
    const int w = Skin("OpenBtnWidth"), h = Skin("OpenBtnHight"), gap = Skin("IntervalOpen");
    // Centres the three buttons as one block: a width of 300, buttons of 80 and gaps of 10 give a
    // left edge of 20 and buttons at 20, 110 and 200. In a narrower window the value turns
    // negative and the block runs over both sides.
    int left = (c.right - 3 * w - 2 * gap - c.left) / 2;
    for (auto* b : m_buttons) {
        b->MoveWindow(left, maxLots.bottom + 20, w, h);
        left += w + gap;
    }
}

void CTabVeneerBar::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, m_back);
}

BOOL CTabVeneerBar::PreTranslateMessage(MSG* msg) {
    // TRUE ends the handling of the message, so neither key reaches the field. Tab is simply
    // swallowed; Return is passed on as a message that carries the window it was pressed in.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_TAB)) {
        if (msg->wParam == VK_RETURN) PostMessage(WM_VIEW_ENTER_KEY, 0, (LPARAM)msg->hwnd);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// Rebuilds the list and picks the selection in this order: the previous choice, the contract of
// the last selected position, the first entry. An empty list selects nothing and sends no message.
void CTabVeneerBar::FillContractList() {
    if (!m_contracts) return;
    // A refill (a new active-contract list) keeps the trader's choice when it is still listed.
    const int current = m_contracts->GetCurSel();
    // Has to be read before DelAllString empties the list.
    const CString chosen = current >= 0 ? m_contracts->GetDataValue(current) : CString();
    m_contracts->DelAllString();
    for (const std::string& key : m_ctx.quotes->ActiveContracts()) {
        const CString code = AnsiToCString(CodeOf(key));
        m_contracts->AddString(code, code);
    }
    // SetCurSel answers 1 when it selected an item.
    bool selected = !chosen.IsEmpty() && m_contracts->SetCurSelByValue(chosen) != 0;
    if (!selected && !m_selected.ProdCode.empty())
        selected = m_contracts->SetCurSelByValue(AnsiToCString(m_selected.ProdCode)) != 0;
    if (!selected && m_contracts->GetCount() > 0) selected = m_contracts->SetCurSel(0) != 0;
    if (!selected || !GetSafeHwnd()) return;
    // The same contract kept: its price, lots and buttons stay as the trader left them.
    const CString code = m_contracts->GetDataValue(m_contracts->GetCurSel());
    // Both are compared because OnContractChanged sets the key for any listed code, but the code
    // only when an active contract matches it.
    if (code == m_contractCode && m_contractKey == CStringToAnsi(code) + "." + GetExchangeCode())
        return;
    PostMessage(SSWM_COMBOXEX_SELCHANGE, (WPARAM)m_contracts->GetCurSel(), 0);
}

void CTabVeneerBar::SelectContract(const CString& code) {
    if (m_contracts && m_contracts->SetCurSelByValue(code) != 0) {
        Invalidate();
        return;
    }
    m_ctx.prompt->Ask(L"下单板无此合约", L"提示", 0);
}

LRESULT CTabVeneerBar::OnContractChanged(WPARAM wParam, LPARAM) {
    // The index may have been posted before a refill shortened the list, so it is checked again on
    // arrival.
    if (!m_contracts || (int)wParam < 0 || (int)wParam >= m_contracts->GetCount()) return 0;
    const CString code = m_contracts->GetDataValue((int)wParam);
    const std::string ansi = CStringToAnsi(code);
    m_contractKey = ansi + "." + GetExchangeCode();
    ITradeQuotes& quotes = *m_ctx.quotes;
    TradeQuote q;
    // Without a quote the field takes whole numbers until a later contract change or SetOrderPrice
    // finds one.
    SetPriceDecimals(quotes.Find(m_contractKey, q) ? q.decimals : 0);
    for (const std::string& key : quotes.ActiveContracts())
        if (CodeOf(key) == ansi) {
            m_contractCode = code;
            if (CWnd* parent = GetParent()) parent->PostMessage(WM_BOARD_CONTRACT_CHANGED, 0, 0);
        }
    for (auto* b : m_buttons) {
        b->ShowWindow(SW_SHOW);
        // Enables all three for now; UpdateOrderButtons below sets the close button to what the
        // logic allows.
        b->EnableButton(1);
    }
    m_price->SetInputString(kOpponent);
    UpdateOrderButtons();
    return 0;
}

// With 2 decimals a step is 0.01, with 0 it is 1. The price field must exist.
void CTabVeneerBar::SetPriceDecimals(int decimals) {
    // The steps move by one unit of the last decimal; no more decimals can be typed or pasted.
    m_price->SetDigit(decimals);
    m_price->SetDecimalLimit(decimals, true);
}

void CTabVeneerBar::SelectOpponentPrice() {
    if (m_price) m_price->SetInputString(kOpponent);
    UpdateOrderButtons();
}

void CTabVeneerBar::SelectQueuePrice() {
    if (m_price) m_price->SetInputString(kQueue);
    UpdateOrderButtons();
}

void CTabVeneerBar::ShowPriceModeMenu() {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kOpponentCmd, kOpponent);
    menu.AppendMenu(MF_STRING, kQueueCmd, kQueue);
    CRect r;
    m_mode->GetWindowRect(&r);
    // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND. A
    // dismissed menu gives 0, so neither test matches and the price stays.
    const UINT cmd =
        (UINT)menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, r.left, r.bottom, this);
    if (cmd == kOpponentCmd) SelectOpponentPrice();
    if (cmd == kQueueCmd) SelectQueuePrice();
}

// Turns a price mode into a number that can be stepped from. Without a quote, or with a last price
// of 0 or less, the field keeps its text.
void CTabVeneerBar::ReplaceModeWithLastPrice() {
    if (!m_contracts || m_contracts->GetCurSel() < 0) return;
    const std::string code = CStringToAnsi(m_contracts->GetDataValue(m_contracts->GetCurSel()));
    TradeQuote q;
    if (!code.empty() && m_ctx.quotes->Find(code + "." + GetExchangeCode(), q) && q.last > 0)
        m_price->SetInputString(Fixed(q.last, q.decimals).c_str());
    UpdateOrderButtons();
}

LRESULT CTabVeneerBar::OnButtonDown(WPARAM, LPARAM lParam) {
    switch ((int)lParam) {
        case kLock:
            // Uses the state before the toggle: a locked list is enabled here and then marked
            // unlocked, an unlocked one the other way round.
            m_contracts->EnableWindow(m_locked);
            m_locked = !m_locked;
            {
                Gdiplus::Image* img = m_locked ? m_lockImage : m_unlockImage;
                m_lock->SetImageList({img, img, img, img});
            }
            m_lock->Invalidate();
            m_contracts->Invalidate();
            break;
        case kMode:
            ShowPriceModeMenu();
            break;
        case COrderBoardLogic::kOpenLong:
        case COrderBoardLogic::kOpenShort:
        case COrderBoardLogic::kClose:
            Press((COrderBoardLogic::Button)lParam);
            break;
        default:
            break;
    }
    return 0;
}

void CTabVeneerBar::Press(COrderBoardLogic::Button button) {
    // A refresh after typing is only posted and may still be waiting, so the fields are read once
    // more before the logic acts on them.
    UpdateOrderButtons();
    m_logic->Press(button);
}

LRESULT CTabVeneerBar::OnSpinChange(WPARAM wParam, LPARAM lParam) {
    // Takes ownership of the string that came with the message, so it is freed on return.
    std::unique_ptr<CString> text = TakePayload<CString>(wParam, 0);
    if (text && (*text == kOpponent || *text == kQueue)) ReplaceModeWithLastPrice();
    if (lParam == kPriceField) UpdateOrderButtons();
    // The lots go through the key-up path, whose refresh is posted in turn and reads the field
    // after this message is finished.
    if (lParam == kLotsField) PostMessage(SSWM_EDITEX_KEYUP, 0, kLotsField);
    return 0;
}

LRESULT CTabVeneerBar::OnEditKeyUp(WPARAM, LPARAM) {
    PostMessage(WM_BOARD_REFRESH_BUTTONS, 0, 0);
    return 0;
}

LRESULT CTabVeneerBar::OnRefreshButtons(WPARAM, LPARAM) {
    UpdateOrderButtons();
    return 0;
}

void CTabVeneerBar::OnFundsChanged() {
    // UpdateOrderButtons reads the available funds itself, so no amount has to be passed.
    if (GetSafeHwnd()) UpdateOrderButtons();
}

LRESULT CTabVeneerBar::OnSetPriceThousandths(WPARAM, LPARAM lParam) {
    // The message carries the price as a whole number of thousandths: 562500 stands for 562.5. The
    // division must be by 1000.0, as an integer division would lose the fraction.
    SetOrderPrice(lParam / 1000.0);
    return 0;
}

// Answers 0 when the clipboard holds a number fit for the target field, 1 when it does not or has
// no text. Only the price field is checked as kind 1; any other window is checked as lots.
LRESULT CTabVeneerBar::OnEditPaste(WPARAM, LPARAM lParam) {
    std::string text;
    if (!m_ctx.ui->ClipboardText(&text)) return 1;
    const bool price = m_price && (HWND)lParam == m_price->GetSafeHwnd();
    return IsNumericText(price ? 1 : 2, text) ? 0 : 1;
}

LRESULT CTabVeneerBar::OnSetMaxQuantity(WPARAM, LPARAM lParam) {
    m_logic->SetMaxQuantity((int64_t)lParam);
    if (m_maxLots) {
        m_maxLots->SetButtonText(m_logic->MaxLotsLabel().c_str());
        m_maxLots->Invalidate();
    }
    return 0;
}

// Formats the price with the decimals of the current contract's quote, so m_contractCode must be
// up to date. Without a quote the decimals are unknown and the field is emptied.
void CTabVeneerBar::SetOrderPrice(double price) {
    TradeQuote q;
    if (m_ctx.quotes->Find(CStringToAnsi(m_contractCode) + "." + GetExchangeCode(), q)) {
        SetPriceDecimals(q.decimals);
        // A contract without decimals gets the digits-only type.
        m_price->SetExType(q.decimals > 0 ? EDITEX_TYPE_DOUBLE : EDITEX_TYPE_DIGIT);
        m_price->SetInputString(Fixed(price, q.decimals).c_str());
    } else {
        m_price->SetInputString(L"");
    }
    UpdateOrderButtons();
}

void CTabVeneerBar::SetPosition(const OrderTemplate& record) {
    // Stored first, because the contract change sent below ends in UpdateOrderButtons, which
    // passes m_selected to the logic.
    m_selected = record;
    // With an amount of 0 the contract and lots stay, but the change is still sent for the current
    // choice and resets the price mode.
    if (record.Amount != 0 && m_contracts) {
        m_contracts->SetCurSelByValue(AnsiToCString(record.ProdCode));
        m_lots->SetInputString(L"1");
    }
    // A record without a side leaves the previous close side in force.
    if (!record.Bs.empty()) m_closeSide = record.Bs;
    const bool fromCommand = m_priceFromCommand;
    if (m_contracts && GetSafeHwnd())
        SendMessage(SSWM_COMBOXEX_SELCHANGE, (WPARAM)m_contracts->GetCurSel(), 0);
    // The contract change puts the field back into a price mode: a given price comes after it.
    if (record.Price != 0) SetOrderPrice(record.Price);
    m_priceFromCommand = fromCommand;
}

// Refreshes on a change of any quote, whichever contract it belongs to, once a contract has been
// chosen.
void CTabVeneerBar::RefreshQuote(const std::string&) {
    if (m_contractKey.empty()) return;
    if (GetSafeHwnd()) PostMessage(WM_BOARD_REFRESH_BUTTONS, 0, 0);
    m_priceFromCommand = false;
}

// Hands the whole state to the logic on each call instead of tracking what changed. The inputs
// must all be set before Refresh, and the captions are read after it. The confirmation setting and
// the funds are fetched anew, so a change to them takes effect at the next refresh.
void CTabVeneerBar::UpdateOrderButtons() {
    if (!m_price || !m_lots) return;
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    m_logic->SetContract(CStringToAnsi(m_contractCode));
    m_logic->SetPriceText(m_price->GetText().GetString());
    m_logic->SetLotsText(m_lots->GetText().GetString());
    m_logic->SetSelectedPosition(m_selected);
    m_logic->SetCloseSide(m_closeSide);
    m_logic->SetConfirm(deal.IsOrder);
    m_logic->SetFunds(m_ctx.globals->GetDouble("CurrCanUse"));
    m_logic->Refresh();
    const auto& lines = m_logic->ButtonLines();
    for (int i = 0; i < 3; ++i) {
        m_buttons[i]->SetPriceLine(lines.priceLine[i].c_str());
        // Only the two opening buttons take their caption from the logic; the third has a fixed
        // one.
        m_buttons[i]->SetActionLine(i < 2 ? CString(lines.actionLine[i].c_str())
                                          : CString(L"平仓"));
        m_buttons[i]->Invalidate(FALSE);
    }
    m_buttons[2]->EnableButton(lines.closeEnabled ? 1 : 0);
    m_maxLots->SetButtonText(m_logic->MaxLotsLabel().c_str());
    m_maxLots->Invalidate();
}
