/*
 * Builds the editor's controls, checks the conditions as they change and turns the result into a
 * record for the data store. OnCreate makes the controls and loads a preset record through
 * ShowWarnInfo, so SetWarnInfo and SetModify have to be called before Create to shape what it
 * shows. Later the controls send messages whose lParam is compared with the k ids; most lead to
 * CheckValue, which refreshes one hint and the OK button. OK runs SubmitWarnInfo, which reads the
 * controls again rather than m_WarnInfo.
 */
#include "CWarnSetting.h"
#include <ReadableColour.h>

#include <CDataFormatter.h>
#include <CDataStorage.h>
#include <CImageOpt.h>
#include <CTZMessageBox.h>
#include <CWidgetSkin.h>
#include <TzCfg.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzbase/CodePage.h>
#include <tzwin/CPaintDC.h>

#include <cwchar>

IMPLEMENT_DYNAMIC(CWarnSetting, CWnd)

BEGIN_MESSAGE_MAP(CWarnSetting, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_CHECKEX_CHANGE, &CWarnSetting::OnCheckChange)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CWarnSetting::OnButtonDown)
ON_MESSAGE(SSWM_COMBOXEX_CLICKINLIST, &CWarnSetting::OnComboClick)
ON_MESSAGE(SSWM_COMBOXEX_SELCHANGE, &CWarnSetting::OnContractChange)
ON_MESSAGE(SSWM_EDITEX_KEYUP, &CWarnSetting::OnKeyUp)
ON_MESSAGE(SSWM_SPIN_CHANGE, &CWarnSetting::OnEditClick)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBack = 0xFFFFFF;
constexpr COLORREF kHintGrey = 0x8E8E8E;
constexpr COLORREF kAccent = 0xFF9933;
const wchar_t* const kBoxTexts[8] = {L"价格涨到", L"价格跌到", L"日涨幅(%)",      L"日跌幅(%)",
                                     L"涨停提醒", L"跌停提醒", L"每个交易日一次", L"只此一次"};

// The code without its exchange suffix (the part before the last ".").
std::string ShortCode(const std::string& key) {
    // Only the last dot counts: "a.b.X" gives "a.b", and a key without a dot comes back whole.
    const size_t dot = key.rfind('.');
    return dot == std::string::npos ? key : key.substr(0, dot);
}

CString Wide(const std::string& utf8) {
    return CString(tzbase::Utf8ToWide(utf8).c_str());
}

// Two decimals, as the edits accept through SetDigit(2): 3.456 becomes "3.46".
CString Fixed2(double v) {
    CString s;
    s.Format(L"%.2f", v);
    return s;
}

}  // namespace

CWarnSetting::CWarnSetting() {
    // Read once per editor; ShowLimitChecks compares these names with the short code to decide
    // whether the limit reminders are offered.
    TzCfg().GetWarningContract(m_Contracts);
}

CWarnSetting::~CWarnSetting() {
    // The window has to go while the members still exist: OnDestroy releases the controls and
    // images, and once the base destructor runs this class's handler is no longer reached.
    if (m_hWnd) DestroyWindow();
}

BOOL CWarnSetting::Create(CWnd* pParent, UINT nID) {
    // The rectangle is empty here; OnCreate gives the window its size once the controls exist.
    return CWnd::Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), pParent,
                        nID);
}

CCheckEx* CWarnSetting::GetBox(UINT id) {
    // The ids are consecutive, so the distance from the first is the slot: kRiseBox is 1009 - 1007
    // = 2. The result is also null before OnCreate and after OnDestroy.
    return id >= kPriceUpBox && id <= kOnceBox ? m_boxes[id - kPriceUpBox].get() : nullptr;
}

CComEditEx* CWarnSetting::GetEdit(UINT id) {
    // The edits are ordered rise, fall, price up, price down, unlike the boxes, which start with
    // the prices: kPriceUpEdit is slot 1017 - 1015 = 2, while kPriceUpBox is slot 0.
    return id >= kRiseEdit && id <= kPriceDownEdit ? m_edits[id - kRiseEdit].get() : nullptr;
}

CTZButton* CWarnSetting::GetButton(UINT id) {
    return id == kOk ? m_ok.get() : id == kCancel ? m_cancel.get() : nullptr;
}

CString CWarnSetting::GetHint(UINT editId) const {
    return editId >= kRiseEdit && editId <= kPriceDownEdit ? m_hints[editId - kRiseEdit]
                                                           : CString();
}

bool CWarnSetting::Ticked(UINT id) const {
    // There is no range check, so the id must lie between kPriceUpBox and kOnceBox. A box that
    // does not exist counts as unticked.
    const auto& box = m_boxes[id - kPriceUpBox];
    return box && box->GetValue() == 1;
}

int CWarnSetting::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    LOGFONTW font = CWidgetSkin::FontStyle(1);
    // Window ids simply count up in creation order and differ from the k ids, which are given by
    // SetIndex: Cancel gets window id 1002 but index kCancel, 1005.
    UINT id = 1000;
    // A label is a button with the background colour in all its states, so it looks like plain
    // text.
    auto label = [&](const wchar_t* text, int index) {
        auto b = std::make_unique<CTZButton>();
        b->Create(text, WS_CHILD | WS_VISIBLE, CRect(), this, id++);
        b->SetIndex(index);
        b->SetPureButton(true, kBack, kBack, kBack, kBack);
        b->SetBackColor(kBack);
        b->SetPureTextColor(0x333333, (COLORREF)-1, (COLORREF)-1, 0x333333);
        b->SetFont(font);
        return b;
    };
    m_contractLabel = label(L"合约", kContractLabel);
    m_onceLabel = label(L"价格预警只预警一次", kOnceLabel);

    m_cancel = std::make_unique<CTZButton>();
    m_cancel->Create(L"取消", WS_CHILD | WS_VISIBLE, CRect(), this, id++);
    m_cancel->SetIndex(kCancel);
    m_cancel->SetPureButton(true, kBack, kBack, kBack, 0xCCCCCC);
    m_cancel->SetBackColor(kBack);
    m_cancel->SetCornorSize(2);
    m_cancel->SetBorder(1, kAccent);
    m_cancel->SetPureTextColor(kAccent, (COLORREF)-1, (COLORREF)-1, kAccent);
    m_ok = std::make_unique<CTZButton>();
    m_ok->Create(L"确定", WS_CHILD | WS_VISIBLE, CRect(), this, id++);
    m_ok->SetIndex(kOk);
    m_ok->SetPureButton(true, kAccent, kAccent, kAccent, 0xCCCCCC);
    m_ok->SetBackColor(kBack);
    m_ok->SetCornorSize(2);
    m_ok->SetPureTextColor(CWidgetSkin::kWhite, (COLORREF)-1, (COLORREF)-1, CWidgetSkin::kWhite);

    m_combo = std::make_unique<CComBoxEx>();
    m_combo->Create(CRect(), this, id++);
    m_combo->SetIndex(kCombo);
    m_combo->SetFlagDftNoSel(true);
    m_combo->SetFatherBackColor(kBack);
    m_combo->SetFont(font);

    for (int i = 0; i < 8; ++i) {
        auto& box = m_boxes[i];
        box = std::make_unique<CCheckEx>();
        box->Create(this, id++);
        box->SetIndex(static_cast<int>(kPriceUpBox + i));
        box->SetBkColorEx(kBack);
        box->SetFont(font);
        box->SetString(kBoxTexts[i]);
        box->SetValue(0);
        box->ShowWindow(SW_SHOW);
    }
    // One frequency has to be set from the start, since SubmitWarnInfo derives OnlyOnce from this
    // box alone.
    m_boxes[kDailyBox - kPriceUpBox]->SetValue(1);
    // The two frequencies exclude each other: they wear the skin's radio look (icon 2).
    const TImgIcon radio = TzCfg().GetTzNewImgIcon(static_cast<EmImgIcon>(2));
    m_radioOff = CWidgetSkin::SkinImage(radio.normal);
    m_radioOn = CWidgetSkin::SkinImage(radio.press);
    // The images are used as a pair; if either is missing both boxes keep their ordinary look. The
    // boxes get raw pointers, and the editor frees the images in OnDestroy.
    if (m_radioOff && m_radioOn)
        for (UINT box : {kDailyBox, kOnceBox}) GetBox(box)->SetImageEx(m_radioOff, m_radioOn);

    for (int i = 0; i < 4; ++i) {
        auto& edit = m_edits[i];
        edit = std::make_unique<CComEditEx>();
        // Slots 0 and 1 are the percentages, 2 and 3 the prices; the price edits are centred and
        // use another input type.
        const DWORD centre = i >= 2 ? ES_CENTER : 0;
        edit->Create(WS_CHILD | WS_VISIBLE | centre, CRect(), this, id++);
        edit->SetIndex(static_cast<int>(kRiseEdit + i));
        edit->SetType(i >= 2 ? static_cast<COMEDITEX_TYPE>(0) : static_cast<COMEDITEX_TYPE>(1));
        edit->SetDigit(2);
        edit->SetFatherBackColor(kBack);
        edit->SetFont(font);
    }
    FillContracts();
    // Resizing now sends WM_SIZE with all controls in place, so OnSize lays them out. Done
    // earlier, it would find them missing.
    SetWindowPos((const CWnd*)nullptr, 0, 0, 500, 320, SWP_NOMOVE | SWP_NOZORDER);
    // This must follow FillContracts, because ShowWarnInfo selects the contract among the combo's
    // items.
    if (m_bModify || !m_WarnInfo.ContractCode.empty()) ShowWarnInfo(false);
    // A new warning without a preset contract has not gone through ShowWarnInfo, which would have
    // turned OK off.
    if (!m_bModify) EnableOk(false);
    return 0;
}

void CWarnSetting::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the controls; there is nothing to place
    // then.
    if (!m_ok) return;
    CRect rc;
    GetClientRect(&rc);
    const int l = rc.left, t = rc.top, r = rc.right;
    auto place = [](CWnd* w, int x, int y, int cw, int ch) {
        if (w && w->m_hWnd) w->MoveWindow(x, y, cw, ch);
    };
    place(m_contractLabel.get(), l + 40, t + 30, 40, 23);
    place(m_combo.get(), l + 80, t + 30, 100, 23);
    // Each box reaches up to the control right of it, so its label is whole in the skin's font.
    place(GetBox(kPriceUpBox), l + 40, t + 73, 78, 23);
    place(GetEdit(kPriceUpEdit), l + 120, t + 73, 100, 23);
    // A hint starts 28 pixels below the top of its edit: the edit covers 73 to 96, and 5 pixels of
    // gap lead to 101.
    m_hintRects[kPriceUpEdit - kRiseEdit] = CRect(l + 120, t + 101, l + 220, t + 121);
    place(GetBox(kPriceDownBox), l + 40, t + 126, 78, 23);
    place(GetEdit(kPriceDownEdit), l + 120, t + 126, 100, 23);
    m_hintRects[kPriceDownEdit - kRiseEdit] = CRect(l + 120, t + 154, l + 220, t + 174);
    place(GetBox(kRiseBox), l + 280, t + 73, 88, 23);
    place(GetEdit(kRiseEdit), l + 370, t + 73, 80, 23);
    // Slots 0 and 1 are the rise and fall hints. They are 140 wide against 80 for the edit, which
    // leaves room for longer text.
    m_hintRects[0] = CRect(l + 300, t + 101, l + 440, t + 121);
    place(GetBox(kFallBox), l + 280, t + 126, 88, 23);
    place(GetEdit(kFallEdit), l + 370, t + 126, 80, 23);
    m_hintRects[1] = CRect(l + 300, t + 154, l + 440, t + 174);
    place(GetBox(kLimitUpBox), l + 280, t + 179, 88, 23);
    place(GetBox(kLimitDownBox), l + 370, t + 179, 80, 23);
    place(m_onceLabel.get(), l + 40, t + 214, 150, 23);
    place(GetBox(kDailyBox), l + 280, t + 214, 128, 23);
    place(GetBox(kOnceBox), l + 410, t + 214, 120, 23);
    place(m_ok.get(), r - 150, t + 267, 60, 30);
    place(m_cancel.get(), r - 80, t + 267, 60, 30);
    // The quote begins 20 pixels right of the combo, which ends at 180, and may run to the
    // window's edge.
    m_rcQuote = CRect(l + 200, t + 30, r, t + 53);
    m_rcLine = CRect(l + 250, t + 73, l + 251, t + 237);
}

void CWarnSetting::OnDestroy() {
    CWnd::OnDestroy();
    // A parent receives WM_DESTROY before its children, so the controls' windows still exist here
    // and are destroyed before their objects are released.
    for (auto* b : {&m_contractLabel, &m_onceLabel, &m_cancel, &m_ok}) {
        if (*b && (*b)->m_hWnd) (*b)->DestroyWindow();
        b->reset();
    }
    if (m_combo && m_combo->m_hWnd) m_combo->DestroyWindow();
    m_combo.reset();
    for (auto& box : m_boxes) {
        if (box && box->m_hWnd) box->DestroyWindow();
        box.reset();
    }
    for (auto& edit : m_edits) {
        if (edit && edit->m_hWnd) edit->DestroyWindow();
        edit.reset();
    }
    // The images go last, because the frequency boxes hold raw pointers to them until they are
    // released above.
    for (Gdiplus::Image** image : {&m_radioOff, &m_radioOn}) {
        if (*image) CImageOpt::DelImage(*image);
        *image = nullptr;
    }
}

// ---- contracts and the record shown ----------------------------------------------------------

void CWarnSetting::FillContracts() {
    if (!m_combo || !m_combo->m_hWnd) return;
    // DelAllString drops the selection, so its position is kept and set again if the new list is
    // long enough.
    const int sel = m_combo->GetCurSel();
    m_combo->DelAllString();
    // Items are added in the order of the store's vector, without skipping one; Selected relies on
    // item n being element n.
    for (const auto& c : CDataStorage::GetInstance()->GetContractsVec())
        m_combo->AddString(Wide(ShortCode(c->key)));
    if (sel >= 0 && sel < m_combo->GetCount()) m_combo->SetCurSel(sel);
}

std::shared_ptr<tzui_data::Contract> CWarnSetting::Selected() {
    if (!m_combo) return nullptr;
    const int sel = m_combo->GetCurSel();
    auto vec = CDataStorage::GetInstance()->GetContractsVec();
    // The combo knows only a position, so it is checked against the vector as it is now: -1 for no
    // selection and a position past the end both give null.
    if (sel < 0 || sel >= static_cast<int>(vec.size())) return nullptr;
    return vec[static_cast<size_t>(sel)];
}

void CWarnSetting::Prices(const std::shared_ptr<tzui_data::Contract>& c, double& current,
                          double& reference) {
    // Both stay 0 without a contract, so callers never read unset values.
    current = reference = 0;
    if (!c) return;
    current = c->GetDyna().LastPrice;
    reference = WarnReferencePrice(c->PreClosePrice, c->PreSettlementPrice);
}

void CWarnSetting::SetHint(UINT editId, const CString& hint) {
    // The id must be one of the four edits' ids; it is not checked. Only the rectangle of this
    // hint is repainted, which avoids redrawing the window on each key.
    const size_t i = editId - kRiseEdit;
    m_hints[i] = hint;
    if (m_hWnd) InvalidateRect(&m_hintRects[i], FALSE);
}

void CWarnSetting::EnableOk(bool on) {
    if (!m_ok) return;
    m_ok->EnableButton(on ? 1 : 0);
    m_ok->Invalidate();
}

void CWarnSetting::ShowWarnInfo(bool enableCombo) {
    const std::string name = ShortCode(m_WarnInfo.ContractCode);
    std::shared_ptr<tzui_data::Contract> contract;
    for (const auto& c : CDataStorage::GetInstance()->GetContractsVec())
        if (c->key == m_WarnInfo.ContractCode) {
            contract = c;
            break;
        }
    double current = 0, reference = 0;
    if (contract) {
        // The quote is requested first, then the prices are read for the hints below. An unknown
        // contract leaves both at 0.
        CDataStorage::GetInstance()->ReqDyna(contract->key);
        Prices(contract, current, reference);
    }
    // The item of that name; two contracts of one code on two exchanges: the first.
    for (int i = 0; i < m_combo->GetCount(); ++i)
        if (m_combo->GetDataText(i) == Wide(name)) {
            m_combo->SetCurSel(i);
            break;
        }
    ShowLimitChecks(name);
    // A preset contract is fixed, so the combo is locked. OnContractChange has just filled
    // ContractCode itself and passes true, which undoes the lock so that the user can choose
    // again.
    if (m_bModify || !m_WarnInfo.ContractCode.empty()) m_combo->EnableWindow(FALSE);
    if (enableCombo) m_combo->EnableWindow(TRUE);

    struct Row {
        UINT box, edit;
        bool on;
        double value;
    };
    const Row rows[] = {
        {kPriceUpBox, kPriceUpEdit, m_WarnInfo.UpPriceOn, m_WarnInfo.UpPrice},
        {kPriceDownBox, kPriceDownEdit, m_WarnInfo.DownPriceOn, m_WarnInfo.DownPrice},
        {kRiseBox, kRiseEdit, m_WarnInfo.RiseRatioOn, m_WarnInfo.RiseRatio},
        {kFallBox, kFallEdit, m_WarnInfo.FallRatioOn, m_WarnInfo.FallRatio}};
    // A condition that is off shows an empty edit and no hint, whatever value the record holds.
    // One that is on is checked with the text the edit receives, so 3.5 is checked as "3.50".
    for (const Row& row : rows) {
        GetBox(row.box)->SetValue(row.on ? 1 : 0);
        GetEdit(row.edit)->SetInputString(row.on ? Fixed2(row.value) : CString());
        CString hint;
        if (row.on) {
            hint = CheckWarnValue(static_cast<WarnEdit>(row.edit), true, Fixed2(row.value), current,
                                  reference)
                       .hint;
        }
        SetHint(row.edit, hint);
    }
    GetBox(kLimitUpBox)->SetValue(m_WarnInfo.LimitUpOn ? 1 : 0);
    GetBox(kLimitDownBox)->SetValue(m_WarnInfo.LimitDownOn ? 1 : 0);
    // One frequency box ticked, the other cleared: a stored "只此一次" stays so when saved.
    GetBox(kOnceBox)->SetValue(m_WarnInfo.OnlyOnce ? 1 : 0);
    GetBox(kDailyBox)->SetValue(m_WarnInfo.OnlyOnce ? 0 : 1);
    // Loading a record is not a change by the user. OK stays off until CheckValue, the one place
    // that can turn it on, runs.
    EnableOk(false);
}

void CWarnSetting::ShowLimitChecks(const std::string& name) {
    bool offered = false;
    // The names must match exactly; an empty list hides both limit boxes.
    for (const std::string& c : m_Contracts) offered = offered || c == name;
    GetBox(kLimitUpBox)->ShowWindow(offered ? SW_SHOW : SW_HIDE);
    GetBox(kLimitDownBox)->ShowWindow(offered ? SW_SHOW : SW_HIDE);
}

// ---- checks ---------------------------------------------------------------------------------

void CWarnSetting::CheckValue() {
    auto contract = Selected();
    // Without a contract there are no prices to check against, so hints and OK stay as they are.
    if (!contract) return;
    double current = 0, reference = 0;
    Prices(contract, current, reference);
    // Listed in edit order to find the box of an edit: kPriceUpEdit is slot 2, which gives
    // kPriceUpBox.
    const UINT boxOf[4] = {kRiseBox, kFallBox, kPriceUpBox, kPriceDownBox};
    // m_nEditType is 0 until an edit or a numeric box has been used. Then no value is checked and
    // the flags, which start true, decide alone.
    if (m_nEditType >= kRiseEdit && m_nEditType <= kPriceDownEdit) {
        const size_t i = m_nEditType - kRiseEdit;
        WarnCheck check = CheckWarnValue(static_cast<WarnEdit>(m_nEditType), Ticked(boxOf[i]),
                                         m_edits[i]->GetText(), current, reference);
        m_valid[i] = check.valid;
        SetHint(m_nEditType, check.hint);
    }
    // The flags of the other edits are remembered, so one invalid value keeps OK off while another
    // edit is being typed in.
    EnableOk(m_valid[0] && m_valid[1] && m_valid[2] && m_valid[3]);
}

LRESULT CWarnSetting::OnKeyUp(WPARAM, LPARAM) {
    // The message's parameters are not used: the edit checked is the one last noted by OnEditClick
    // or OnCheckChange.
    CheckValue();
    return 0;
}

LRESULT CWarnSetting::OnEditClick(WPARAM, LPARAM lParam) {
    m_nEditType = static_cast<UINT>(lParam);
    // SendMessage returns only after OnKeyUp has run, so the newly noted edit is checked at once.
    SendMessage(SSWM_EDITEX_KEYUP, 0, 0);
    return 0;
}

LRESULT CWarnSetting::OnCheckChange(WPARAM, LPARAM lParam) {
    const UINT index = static_cast<UINT>(lParam);
    auto noneTicked = [&] {
        // Only the six conditions count, kPriceUpBox to kLimitDownBox; the frequency boxes after
        // them are no conditions.
        for (UINT id = kPriceUpBox; id <= kLimitDownBox; ++id)
            if (Ticked(id)) return false;
        return true;
    };
    if (index >= kPriceUpBox && index <= kFallBox) {
        // The reverse of the table in CheckValue, in box order: kRiseBox is slot 1009 - 1007 = 2,
        // which gives kRiseEdit.
        const UINT editOf[4] = {kPriceUpEdit, kPriceDownEdit, kRiseEdit, kFallEdit};
        m_nEditType = editOf[index - kPriceUpBox];
        CheckValue();
        // This has to come after CheckValue, which may have turned OK on. A new warning needs at
        // least one condition, while an existing one may be saved with none.
        if (noneTicked() && !m_bModify) EnableOk(false);
    } else if (index == kLimitUpBox || index == kLimitDownBox) {
        CheckValue();
        if (noneTicked() && !m_bModify) EnableOk(false);
    } else if (index == kDailyBox || index == kOnceBox) {
        // Both boxes are set from the one clicked, so clicking the ticked box leaves it ticked and
        // exactly one is on.
        GetBox(kDailyBox)->SetValue(index == kDailyBox ? 1 : 0);
        GetBox(kOnceBox)->SetValue(index == kOnceBox ? 1 : 0);
        if (!m_bModify) EnableOk(false);
    } else if (!m_bModify) {
        EnableOk(false);
    }
    return 0;
}

LRESULT CWarnSetting::OnComboClick(WPARAM, LPARAM) {
    Invalidate(FALSE);
    return 0;
}

LRESULT CWarnSetting::OnContractChange(WPARAM, LPARAM) {
    auto contract = Selected();
    // Only the contract of the record changes. ShowWarnInfo then fills the controls from
    // m_WarnInfo again, with hints worked out from the new contract's prices.
    if (contract) m_WarnInfo.ContractCode = contract->key;
    ShowWarnInfo(true);
    ShowLimitChecks(ShortCode(m_WarnInfo.ContractCode));
    InvalidateRect(&m_rcQuote, FALSE);
    return 0;
}

// ---- OK and Cancel --------------------------------------------------------------------------

LRESULT CWarnSetting::OnButtonDown(WPARAM, LPARAM lParam) {
    CWnd* host = GetParent();
    if (lParam == kCancel) {
        if (host) host->SendMessage(WM_COMMAND, IDCANCEL);
    } else if (lParam == kOk) {
        auto map = CDataStorage::GetInstance()->GetWarnInfosMap();
        // A contract has one warning, looked up by its full key. On a duplicate the editor stays
        // open, so another contract can be chosen.
        if (!m_bModify && map.count(m_WarnInfo.ContractCode)) {
            CTZMessageBox(this, L"该合约已设置预警", L"提示", 0);
            return 0;
        }
        // The record is submitted before the host is told to close, since it is read from controls
        // that go away with the window.
        SubmitWarnInfo();
        if (host) host->SendMessage(WM_COMMAND, IDCANCEL);
    }
    return 0;
}

void CWarnSetting::SubmitWarnInfo() {
    tzui_data::TWarningInfo info;
    auto contract = Selected();
    info.ContractCode = contract ? contract->key : std::string();
    // An unticked condition is stored as off with value 0, even if its edit still holds text. For
    // a ticked one "12.50" gives 12.5, and text without a leading number gives 0.
    auto value = [&](UINT box, UINT edit, bool& on, double& v) {
        on = Ticked(box);
        v = on ? std::wcstod(GetEdit(edit)->GetText().GetString(), nullptr) : 0;
    };
    value(kPriceUpBox, kPriceUpEdit, info.UpPriceOn, info.UpPrice);
    value(kPriceDownBox, kPriceDownEdit, info.DownPriceOn, info.DownPrice);
    value(kRiseBox, kRiseEdit, info.RiseRatioOn, info.RiseRatio);
    value(kFallBox, kFallEdit, info.FallRatioOn, info.FallRatio);
    info.LimitUpOn = Ticked(kLimitUpBox);
    info.LimitDownOn = Ticked(kLimitDownBox);
    info.OnlyOnce = !Ticked(kDailyBox);
    // Without a selected contract nothing is sent to the store.
    if (info.ContractCode.empty()) return;
    CDataStorage* store = CDataStorage::GetInstance();
    if (!m_bModify) {
        store->WarningAdd(info);
        return;
    }
    // The record was built afresh and has no id yet; it takes the id of the stored warning for the
    // same contract, so that the change applies to that one.
    for (const auto& w : store->GetWarnInfosVec())
        if (w->ContractCode == info.ContractCode) info.idNum = w->idNum;
    store->WarningModify(info);
}

// ---- painting -------------------------------------------------------------------------------

void CWarnSetting::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, &rc);
    // OnEraseBkgnd paints nothing, so this fill supplies the background and must come before all
    // other drawing.
    mem.FillSolidRect(&rc, kBack);
    if (m_combo && m_combo->GetCurSel() >= 0) DrawQuoteLine(&mem);
    const LOGFONTW font = CWidgetSkin::FontStyle(1);
    for (size_t i = 0; i < 4; ++i)
        if (!m_hints[i].IsEmpty())
            CWidgetSkin::DrawLabel(&mem, m_hints[i], font, kHintGrey, m_hintRects[i],
                                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    mem.FillSolidRect(&m_rcLine, RGB(0xCA, 0xCC, 0xD0));
}

void CWarnSetting::DrawQuoteLine(CDC* pDC) {
    auto contract = Selected();
    if (!contract || m_WarnInfo.ContractCode.empty()) return;
    // One copy serves the whole line, so price, arrow and change belong to the same quote.
    const tzui_data::DynaData d = contract->PeekDyna();
    // The skin's keys are meant for dark windows; on this white one a key that would not read
    // gives way to a deeper shade of its meaning.
    auto onWhite = [](const char* key, COLORREF instead) {
        return ReadableOn(CWidgetSkin::SkinColor(key, instead), kBack, instead);
    };
    COLORREF colour = onWhite("T1", 0x333333);
    const wchar_t* mark = L"";
    if (d.Change > 0) {
        colour = onWhite("T3", RGB(214, 32, 32));
        mark = L"↑";
    } else if (d.Change < 0 && d.LastPrice > 0) {
        colour = onWhite("T2", RGB(0, 128, 56));
        mark = L"↓";
    }
    CString price = L"--", change = L"--", ratio = L"--";
    if (d.LastPrice > 0) {
        CDataFormatter* fmt = CDataFormatter::GetInstance();
        // The formatter is a shared instance, so the contract must be selected before each group
        // of Format calls.
        fmt->SelectFmtObj(contract->key);
        price = Wide(fmt->Format("fmt_price", d.LastPrice));
        change = Wide(fmt->Format("fmt_chg", d.Change));
        // The ratio is a fraction, and 0.0123 is shown as 1.23.
        ratio = Wide(fmt->Format("fmt_chgratio", d.ChangeRatio * 100));
    }
    const LOGFONTW font = CWidgetSkin::FontStyle(0);
    int x = m_rcQuote.left;
    for (const CString& piece : {price, CString(mark), change, ratio}) {
        // An unchanged price has no arrow; skipping it also saves its gap.
        if (piece.IsEmpty()) continue;
        CRect box(x, m_rcQuote.top, m_rcQuote.right, m_rcQuote.top + 23);
        CWidgetSkin::DrawLabel(pDC, piece, font, colour, box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        CFont f;
        f.CreateFontIndirect(&font);
        CFont* old = pDC->SelectObject(&f);
        // The text is measured in the font it was drawn with, and the next piece starts 3 pixels
        // after it: from 200 with a width of 40, at 243.
        x += pDC->GetTextExtent(piece).cx + 3;
        // The old font must be selected back before f is destroyed, because GDI does not delete a
        // font that is still selected.
        pDC->SelectObject(old);
    }
}
