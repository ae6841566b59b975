/*
 * Shows a list of contract rows, two note lines and a confirm button, and hands the entered values
 * to the model. The model answers through hooks: a change of its items rebuilds the list, and a
 * finished save posts a message to the parent window. Layout happens in OnSize, which BuildList
 * also triggers. Confirming reads the controls back by row index, so the list and the model's
 * items must agree in number and order.
 */
#include "CAutoTradeSellWnd.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include <CCheckEx.h>
#include <CEditEx.h>
#include <CSkinScrollBar.h>
#include <CTZButton.h>
#include <WidgetMessages.h>

#include "CTScrollWnd.h"
#include "TradeDraw.h"
#include "TraderMessages.h"
#include "TradeSkin.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CAutoTradeSellWnd, CTradeView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CAutoTradeSellWnd::OnButtonDown)
END_MESSAGE_MAP()

namespace {

constexpr int kOk = 1001;
// Adjacent literals join, so the array has two entries, which is the count the loop in Draw relies
// on.
const wchar_t* const kNotes[] = {
    L"注：设置成交价调整N个最小变动价位触发止损止盈委托。",
    L"例：Au(T+D)最小变动价位0.01元，按照300个最小变动价位止损，以多单为例，当最新价到达成交价-"
    L"3元，"
    L"触发止损条件."};

// The notes in the font of the page's codes, fields and titles.
LOGFONTW NotesFont() {
    return TradeSkin::Font("TradeSystem", "NormalFont");
}

}  // namespace

CAutoTradeSellWnd::CAutoTradeSellWnd(const TradeWndContext& context) {
    const TradeWndContext& s = context;
    CAutoBracketModel::Hooks hooks;
    ITradePrompt* prompt = s.prompt;
    // The hook copies the prompt pointer and not the context, so the prompt must outlive the model
    // while the context may go after construction.
    hooks.notice = [prompt](const std::wstring& text) { prompt->Ask(text, L"提示", 0); };
    hooks.itemsChanged = [this] { BuildList(); };
    hooks.saved = [this] {
        if (CWnd* parent = GetParent(); parent && GetSafeHwnd())
            parent->PostMessage(WM_TRADE_AUTO_STOPS_SAVED, 0, 0);
    };
    m_model = std::make_unique<CAutoBracketModel>(*s.cfg, s.post, hooks);
}

CAutoTradeSellWnd::~CAutoTradeSellWnd() = default;

int CAutoTradeSellWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CTradeView::OnCreate(cs) == -1) return -1;
    m_background = 0xFFFFFF;
    // The list comes first, while m_ok is still null; OnSize skips the missing button and places
    // it on a later pass.
    BuildList();
    m_ok = CreateOrangeButton(kOk, L"确定", 0xFFFFFF, 0xFFFFFF);
    RefreshView();
    return 0;
}

void CAutoTradeSellWnd::OnDestroy() {
    CTradeView::OnDestroy();
    DestroyOwned(m_list);
    DestroyOwned(m_ok);
}

void CAutoTradeSellWnd::RefreshView() {
    m_model->RefreshView();
}

void CAutoTradeSellWnd::BuildList() {
    // The model may report new items while there is no window to hold a list; OnCreate builds it
    // from the items later.
    if (!GetSafeHwnd()) return;
    DestroyOwned(m_list);
    m_list = new CTScrollWnd(m_model->Items());
    m_list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), this, 1000);
    CRect c;
    GetClientRect(&c);
    // The list was created with an empty rectangle. Sending the current client size runs OnSize,
    // which gives it its place and moves the notes and button along.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.Width(), c.Height()));
}

void CAutoTradeSellWnd::OnSize(UINT type, int cx, int cy) {
    CTradeView::OnSize(type, cx, cy);
    CRect c;
    GetClientRect(&c);
    // The list takes up to 0.4 of the page and no more than its rows need (with the horizontal
    // bar's strip when the page is narrower than the rows), so the notes follow the last row at
    // the page's gap rather than after an empty band.
    const int width = c.Width() - 20;
    const int rows = CTScrollWnd::ContentHeight(m_model->Items().size()) +
                     (width < 3 * CTScrollWnd::kCellWidth ? CSkinScrollBar::kThickness : 0);
    // At a client height of 600 the cap is 240; rows needing 90 give a list from 15 to 105, and
    // the notes start at 135.
    const int listHeight = std::min((int)(0.4 * c.Height()), rows);
    m_listRect = CRect(c.left + 10, c.top + 15, c.right - 10, c.top + 15 + listHeight);
    if (m_list && m_list->GetSafeHwnd()) m_list->MoveWindow(&m_listRect);
    // lfHeight is negative when it states a character height, hence the absolute value. A height
    // of 12 makes the notes 34 high, 17 for each line in Draw.
    const int h = std::abs((int)NotesFont().lfHeight);
    m_notesRect = CRect(m_listRect.left, m_listRect.bottom + 30, c.right - 10,
                        m_listRect.bottom + 30 + 2 * h + 10);
    if (m_ok) m_ok->MoveWindow(m_notesRect.left, m_notesRect.bottom + 24, 108, 30);
    Invalidate();
}

void CAutoTradeSellWnd::Draw(CDC* dc) {
    const LOGFONTW font = NotesFont();
    const int half = m_notesRect.Height() / 2;
    for (int i = 0; i < 2; ++i) {
        const int top = m_notesRect.top + i * half;
        DrawTextGdiPlus(kNotes[i], CRect(m_notesRect.left, top, m_notesRect.right, top + half),
                        font.lfHeight, font.lfFaceName, 0, 1, 400, dc, 0);
    }
}

LRESULT CAutoTradeSellWnd::OnButtonDown(WPARAM, LPARAM lParam) {
    if (lParam != kOk || !m_list) return 0;
    const auto& triples = m_list->Triples();
    // Rows are matched by index, so with differing counts a value could land on another contract;
    // nothing is edited then.
    if (triples.size() != m_model->Items().size()) return 0;
    // wcstol reads an empty or non-numeric field as 0. All rows are edited before the single save.
    for (size_t i = 0; i < triples.size(); ++i)
        m_model->Edit(i, triples[i].check->GetValue() != 0,
                      (int)std::wcstol(triples[i].stop->GetText().GetString(), nullptr, 10),
                      (int)std::wcstol(triples[i].take->GetText().GetString(), nullptr, 10));
    m_model->Save();  // nothing is sent when nothing changed
    return 0;
}
