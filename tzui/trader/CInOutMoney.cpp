/*
 * Collects a direction, an amount and a fund password, sends the transfer and reports how it
 * ended. Input reaches the form as window messages: typing refreshes the capital numerals, while a
 * button press or Enter runs the checks, asks for confirmation and sends the request. The reply is
 * sorted into done, failed or unknown, and that verdict decides whether the amount is emptied and
 * whether funds are fetched again. Controls are made in OnCreate, stay null when their window
 * fails, and are released in OnDestroy.
 */
#include "CInOutMoney.h"

#include <utility>

#include "CCheckEx.h"
#include "CEditEx.h"
#include "CImageOpt.h"
#include "CInOutPanel.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "TradeSkin.h"
#include "WidgetMessages.h"

#include "CTradeHostLink.h"
#include "CTrader.h"
#include "SecureWipe.h"
#include "TraderTexts.h"
#include "trade.pb.h"

using namespace tztrader;

BEGIN_MESSAGE_MAP(CInOutMoney, CTraderPage)
ON_MESSAGE(WM_INOUT_MONEY_REPLY, &CInOutMoney::OnTransferReply)
ON_MESSAGE(WM_VIEW_ENTER_KEY, &CInOutMoney::OnEnterKey)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CInOutMoney::OnButtonPressed)
ON_MESSAGE(SSWM_CHECKEX_CHANGE, &CInOutMoney::OnDirection)
ON_MESSAGE(SSWM_EDITEX_KEYUP, &CInOutMoney::OnEditKeyUp)
ON_MESSAGE(SSWM_EDITEX_PASTE, &CInOutMoney::OnPaste)
END_MESSAGE_MAP()

namespace {

constexpr int kLabelGap = 6;

// Gives null when the skin yields no path. The pointer is a cache reference, which OnDestroy hands
// back through DelImage.
Gdiplus::Image* Image(const char* relative) {
    std::string path = CWidgetSkin::ImagePath(relative);
    return path.empty() ? nullptr : CImageOpt::AddImage(path);
}

// A control that is null or has no window reads as empty text, so a missing edit ends in the same
// refusal as an edit left blank.
CString EditText(const CEditEx* edit) {
    return edit && edit->GetSafeHwnd() ? edit->GetText() : CString();
}

void SetEditText(CEditEx* edit, const CString& text) {
    if (edit && edit->GetSafeHwnd()) edit->SetInputString(text);
}

}  // namespace

// Applies the same rule that OnButtonDown applies before sending, so the edit and the final check
// agree on what an amount is.
BOOL MyEditChecker::IsValidInput(const CString& text, CString&) {
    return IsValidAmountInput(text) ? TRUE : FALSE;
}

BOOL MyEditChecker::IsValidChar(UINT) {
    return FALSE;
}

int CInOutMoney::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(255, 255, 255);
    m_font = TradeSkin::Font("InOutGold", "NormalBtnFont");
    // Loaded before the boxes are made, because AddBox passes both pointers on to each box.
    m_boxImages[0] = Image("img\\radiobox_normalex.png");
    m_boxImages[1] = Image("img\\radiobox_selectedex.png");

    m_amountCaption = AddCaption(L"金额", kAmountCaption);
    m_capitalCaption = AddCaption(L"金额大写 :", kCapitalCaption);
    m_fundCaption = AddCaption(L"资金密码", kFundCaption);
    m_ok = AddCaption(L"确定", kOkIndex);
    if (m_ok) {
        m_ok->SetPureButton(true, 0xFF9933, 0xFF9933, 0xFF9933, 0xCCCCCC);
        m_ok->SetPureTextColor(0xFFFFFF, (COLORREF)-1, (COLORREF)-1, 0xFFFFFF);
        m_ok->SetCornorSize(2);
    }
    m_capital = AddCaption(CString(), kCapitalDisplay);
    if (m_capital) m_capital->SetDefAlign(0, 1, 0);
    // Decimals as typed, at most two; the checker judges the whole text (the edit's own
    // whole-number flag would refuse every decimal point, so it stays off).
    m_amount = AddEdit(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, EDITEX_TYPE_DOUBLE,
                       kAmountEdit);
    if (m_amount) {
        m_amount->SetDecimalLimit(2, true);
        m_amount->SetInputChecker(std::make_unique<MyEditChecker>());
    }
    m_fundPwd = AddEdit(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, EDITEX_TYPE_PASSWORD,
                        kFundEdit);
    // One box starts checked and the other unchecked. OnButtonDown reads the direction from the
    // first box alone, so the pair must stay opposite from the start.
    m_toTrading = AddBox(L"银行>交易账号", kToTrading, true);
    m_toBank = AddBox(L"交易账号>银行", kToBank, false);
    ShowCapitals();
    return 0;
}

// Returns a raw pointer that OnDestroy releases; when the window cannot be made the object is
// deleted here and the result is null. Control id and index are separate numbers: the first
// caption gets id 1000 but index 1001, and the index is what the handlers compare. The id is used
// up even when creation fails, so the controls after it keep theirs.
CTZButton* CInOutMoney::AddCaption(const CString& text, int index) {
    auto* b = new CTZButton;
    if (!b->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nextId++)) {
        delete b;
        return nullptr;
    }
    b->SetBackColor(m_background);
    b->SetFont(m_font);
    b->SetPureTextColor(RGB(0x2F, 0x2F, 0x2F));
    b->SetButtonText(text);
    b->SetIndex(index);
    return b;
}

CEditEx* CInOutMoney::AddEdit(DWORD style, WORD type, int index) {
    auto* e = new CEditEx;
    e->SetFatherBackColor(m_background);
    e->SetExType(type);
    if (!e->Create(style, CRect(0, 0, 0, 0), this, m_nextId++)) {
        delete e;
        return nullptr;
    }
    e->SetFont(m_font);
    if (type == EDITEX_TYPE_PASSWORD) e->SetPswReplacedChar(L'*');
    e->SetbEmpty(0);
    e->SetIndex(index);
    return e;
}

CCheckEx* CInOutMoney::AddBox(const CString& text, int index, bool checked) {
    auto* c = new CCheckEx;
    if (!c->Create(this, m_nextId++)) {
        delete c;
        return nullptr;
    }
    c->SetImageEx(m_boxImages[0], m_boxImages[1]);
    c->SetBkColorEx(m_background);
    c->SetFont(m_font);
    c->m_clrText = RGB(0x2F, 0x2F, 0x2F);
    c->SetString(text);
    c->SetValue(checked ? 1 : 0);
    c->SetIndex(index);
    return c;
}

void CInOutMoney::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    CRect r;
    GetClientRect(&r);
    // Returns the rectangle even when the control is absent, so the controls positioned from it
    // keep their places.
    auto place = [](CWnd* w, int left, int top, int width, int height) {
        CRect rc(left, top, left + width, top + height);
        if (w && w->GetSafeHwnd()) {
            w->MoveWindow(&rc, TRUE);
            if (w->IsKindOf(RUNTIME_CLASS(CEditEx))) w->Invalidate(TRUE);
        }
        return rc;
    };
    CRect box1 = place(m_toTrading, r.left + 18, r.top + 20, 123, 23);
    place(m_toBank, box1.right + 5, box1.top, 123, 23);
    // With r.top at 0 the boxes end at 43, and the rows then start at 63, 108 and 153, each 25
    // high with 20 between them. The OK button follows 10 pixels below the last row, at 188.
    CRect amountCaption = place(m_amountCaption, box1.left + 23, box1.bottom + 20, 35, 25);
    CRect amount = place(m_amount, amountCaption.right + 5, amountCaption.top, 168, 25);
    CRect capitalCaption = place(m_capitalCaption, box1.left, amountCaption.bottom + 20, 60, 25);
    place(m_capital, amount.left, capitalCaption.top, 168, 25);
    CRect fundCaption =
        place(m_fundCaption, capitalCaption.left, capitalCaption.bottom + 20, 60, 25);
    CRect fund = place(m_fundPwd, amount.left, fundCaption.top, 168, 25);
    place(m_ok, fund.left, fund.bottom + 10, 100, 30);
    // The three labels end at one edge, kLabelGap pixels before the column of the amount, the
    // capitals and the password: the colon of "金额大写 :" keeps the same distance from its
    // text as the other labels from their edits.
    const int labelEnd = amount.left - kLabelGap;
    // AlignRight takes its inset from each box's own right edge. With r.left at 0 the amount edit
    // starts at 81 and labelEnd is 75: the amount caption, ending at 76, gets an inset of 1, and
    // the other two, ending at 78, get 3.
    for (auto [caption, rc] :
         {std::pair{m_amountCaption, amountCaption}, std::pair{m_capitalCaption, capitalCaption},
          std::pair{m_fundCaption, fundCaption}})
        CInOutPanel::AlignRight(caption, rc.Width(), rc.right - labelEnd);
}

void CInOutMoney::OnDestroy() {
    CTraderPage::OnDestroy();
    DestroyOwned(m_amountCaption);
    DestroyOwned(m_capitalCaption);
    DestroyOwned(m_fundCaption);
    DestroyOwned(m_ok);
    DestroyOwned(m_capital);
    DestroyOwned(m_toTrading);
    DestroyOwned(m_toBank);
    DestroyOwned(m_amount);
    DestroyOwned(m_fundPwd);
    // Given back after the boxes that draw with them are gone; the reset to null keeps a stale
    // pointer from being used later.
    for (Gdiplus::Image*& image : m_boxImages) {
        CImageOpt::DelImage(image);
        image = nullptr;
    }
}

// Rebuilds the numerals from the edit's current text and stores no amount of its own, so code that
// changes the amount has to call this afterwards.
void CInOutMoney::ShowCapitals() {
    if (!m_capital) return;
    m_capital->SetButtonText(AmountToCapital(ReadAmount(EditText(m_amount))));
    if (m_capital->GetSafeHwnd()) m_capital->Invalidate(TRUE);
}

// Sets both boxes whatever their state was, so a second click on the checked box cannot leave the
// form without a direction.
void CInOutMoney::Choose(bool toTrading) {
    if (m_toTrading) m_toTrading->SetValue(toTrading ? 1 : 0);
    if (m_toBank) m_toBank->SetValue(toTrading ? 0 : 1);
}

void CInOutMoney::SetAmountText(const CString& text) {
    SetEditText(m_amount, text);
    ShowCapitals();
}

void CInOutMoney::SetFundPassword(const CString& text) {
    SetEditText(m_fundPwd, text);
}

void CInOutMoney::SetToTradingAccount(bool on) {
    Choose(on);
}

CString CInOutMoney::AmountText() const {
    return EditText(m_amount);
}

CString CInOutMoney::FundPassword() const {
    return EditText(m_fundPwd);
}

CString CInOutMoney::CapitalText() const {
    return m_capital ? m_capital->GetButtonText() : CString();
}

LRESULT CInOutMoney::OnButtonPressed(WPARAM, LPARAM lParam) {
    OnButtonDown((int)lParam);
    return 0;
}

LRESULT CInOutMoney::OnDirection(WPARAM, LPARAM lParam) {
    if (lParam == kToTrading) Choose(true);
    if (lParam == kToBank) Choose(false);
    return 0;
}

LRESULT CInOutMoney::OnEditKeyUp(WPARAM, LPARAM) {
    ShowCapitals();
    return 0;
}

// Here lParam is the edit's window handle, not an index as in the button and direction messages. A
// result of 0 lets the paste happen and 1 stops it.
LRESULT CInOutMoney::OnPaste(WPARAM, LPARAM lParam) {
    bool amountEdit = m_amount && (HWND)lParam == m_amount->GetSafeHwnd();
    return AllowPaste(amountEdit) ? 0 : 1;
}

// Pasting into the password edit is refused before the clipboard is even read; for the amount, a
// clipboard that cannot be read as text is refused too.
bool CInOutMoney::AllowPaste(bool amountEdit) {
    if (!amountEdit) return false;
    std::string text;
    if (!GetTraderSeams().ui->ClipboardText(&text)) return false;
    return IsNumericText(1, text);
}

// Runs the checks in a fixed order and stops at the first that fails, so the user sees one message
// per press.
bool CInOutMoney::OnButtonDown(int index) {
    CString amountText = AmountText();
    if (amountText.IsEmpty()) {
        ShowBox(L"请输入金额");
        return false;
    }
    bool toTrading = m_toTrading && m_toTrading->GetValue() == 1;
    double amount = ReadAmount(amountText);
    // From here on two password copies exist, and the wipes at the end are their single way out. A
    // new check belongs in the chain below, not in an early return.
    std::string exchBytes = AfxGetTrader()->SessionPassword();
    CString fundPwd = FundPassword();
    bool sent = false;
    // The first matching branch decides. An index other than the OK button's takes the empty
    // branch: no box, nothing sent.
    if (fundPwd.IsEmpty()) {
        ShowBox(L"请输入资金密码！");
    } else if (index != kOkIndex) {
    } else if (!(amount > 0) || !IsValidAmountInput(amountText)) {
        // Writing the test as !(amount > 0) also refuses a NaN, which amount <= 0 would let
        // through. A zero fails that first half; "1.234" fails the second for its third decimal.
        ShowBox(L"请输入正确的金额");
    } else if (exchBytes.empty()) {
        ShowBox(L"交易未登录，请登录后操作");
    } else if (ShowBox(toTrading ? L"是否转入到您的资金账号？" : L"是否转出您的银行账号？",
                       L"资金划转确认", 1) == IDOK) {
        // Reached after the user confirmed. The direction code is "1" for bank to trading account
        // and "2" for the way back; the byte copy of the fund password lives just for this call.
        std::string fundBytes = CStringToAnsi(fundPwd);
        Keep(Api()->FundTransfer(toTrading ? "1" : "2", amount, exchBytes, fundBytes,
                                 ReplyTo(WM_INOUT_MONEY_REPLY, true)));
        SecureWipe(fundBytes);
        // Means that the request was handed over, not that money moved; the outcome comes later in
        // OnTransferReply.
        sent = true;
    }
    SecureWipe(exchBytes);
    SecureWipe(fundPwd);
    return sent;
}

// Posts the same message a click on OK produces, so Enter goes through OnButtonPressed after this
// handler has returned.
LRESULT CInOutMoney::OnEnterKey(WPARAM, LPARAM) {
    PostMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, kOkIndex);
    return 0;
}

// Turns an answer into a verdict without touching the window. The kind starts as Unknown, and Done
// or Failed is set just where the answer states it.
CInOutMoney::TransferOutcome CInOutMoney::ReadTransferAnswer(const tzproto::BaseMsg& a,
                                                             bool failed) {
    // Made by the trade client itself when the connection failed, timed out or brought an
    // unreadable reply (6666), or while the serial was still in flight (6001): the server may
    // have carried the transfer out.
    constexpr int64_t kTransportError = 6666;
    constexpr int64_t kDuplicateSerial = 6001;
    const CString unknown = L"资金划转结果未知，请查询资金确认后再操作";
    TransferOutcome out;
    if (failed) {
        const tzproto::BaseError& e = a.head().error();
        CString reason = Utf8ToCString(e.message());
        if (e.code() == kTransportError || e.code() == kDuplicateSerial) {
            out.kind = TransferOutcome::Kind::Unknown;
            out.text = reason.IsEmpty() ? unknown : unknown + L"（" + reason + L"）";
        } else {
            // Other error codes count as a refusal, so no refresh follows. Without a message the
            // code stands in: code 42 reads "转账失败: 代码 42".
            out.kind = TransferOutcome::Kind::Failed;
            if (reason.IsEmpty()) reason.Format(L"代码 %lld", (long long)e.code());
            out.text = CString(L"转账失败: ") + reason;
        }
        return out;
    }
    tzproto::TradeRspFundTransfer rsp;
    // A different message id, a body that does not parse or a missing head says nothing about the
    // money, so the kind stays Unknown rather than becoming Failed.
    if (a.head().msgid() != tzproto::Msg_RspFundTransfer ||
        !rsp.ParsePartialFromString(a.body().msgdata()) || !rsp.has_head()) {
        out.text = unknown;
        return out;
    }
    // Zero is the one code that counts as success; for others the server's text is shown, or the
    // number when that text is empty.
    if (rsp.head().hrspcode() == 0) {
        out.kind = TransferOutcome::Kind::Done;
        out.text = L"资金划转成功!";
    } else {
        out.kind = TransferOutcome::Kind::Failed;
        CString reason = Utf8ToCString(rsp.head().hrspmsg());
        if (reason.IsEmpty()) reason.Format(L"代码 %lld", (long long)rsp.head().hrspcode());
        out.text = CString(L"资金划转失败，") + reason;
    }
    return out;
}

LRESULT CInOutMoney::OnTransferReply(WPARAM wParam, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (!a) return 0;
    const TransferOutcome outcome = ReadTransferAnswer(*a, wParam == 1);
    if (outcome.kind == TransferOutcome::Kind::Done) {
        // Emptied after a confirmed success alone; otherwise the amount stays in the edit for the
        // user to check or correct.
        SetEditText(m_amount, CString());
        ShowCapitals();  // the capitals follow the emptied amount
    }
    // Cleared whatever the outcome, so another transfer needs the password typed again.
    SetEditText(m_fundPwd, CString());
    // The funds are fetched again whenever the money may have moved: the trading window's first,
    // then the page's (posted after it, so that its query is the one left standing).
    if (outcome.kind != TransferOutcome::Kind::Failed) {
        CTradeHostLink::PostRefreshMoney();
        if (m_onTransferred) m_onTransferred();
    }
    // Comes last because the box waits for the user; the refreshes are already under way by then.
    ShowBox(outcome.text);
    return 0;
}
