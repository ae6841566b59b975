#include "CTradeScrollWnd.h"

#include <functional>

#include <CEditEx.h>
#include <CImageOpt.h>
#include <CTZButton.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "TradeDraw.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTradeScrollWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CTradeScrollWnd::OnButtonDown)
END_MESSAGE_MAP()

namespace {

const wchar_t* const kTitles[] = {L"设置时间", L"手数", L"止损价", L"止盈价", L"操作"};
const int kWidths[] = {163, 77, 77, 77, 54};

}  // namespace

CTradeScrollWnd::CTradeScrollWnd() = default;

CTradeScrollWnd::~CTradeScrollWnd() = default;

CEditEx* CTradeScrollWnd::MakeField(const CString& text) {
    auto* e = new CEditEx;
    e->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), this, m_nextId);
    e->SetIndex((int)m_nextId++);
    e->SetBkGndColor(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    e->SetFatherBackColor(0xFFFFFF);
    e->SetFont(TradeSkin::Font("TradeSystem", "NormalFont"));
    e->SetInputString(text);
    return e;
}

void CTradeScrollWnd::AddRow(const CString& lots, const CString& stop, const CString& take,
                             const CString& time) {
    BracketOrderRow row;
    row.index = (int)m_rows.size();
    row.time = time;
    row.lotsEdit = MakeField(lots);
    row.takeEdit = MakeField(take);
    row.stopEdit = MakeField(stop);
    row.deleteButton = new CTZButton;
    row.deleteButton->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), this, m_nextId);
    row.deleteButton->SetIndex((int)m_nextId++);
    const std::string dir = GetModuleDir() + "img0/TradeDeleteBtn/";
    row.deleteButton->SetImageList({CImageOpt::AddImage(dir + "delete_nor.png"),
                                    CImageOpt::AddImage(dir + "delete_hover.png"),
                                    CImageOpt::AddImage(dir + "delete_click.png"),
                                    CImageOpt::AddImage(dir + "delete_disable.png")});
    row.deleteButton->SetBackColor(0xFFFFFF);
    // Without the images the button still reads as what it does.
    row.deleteButton->SetButtonText(L"删除");
    row.deleteButton->SetPureTextColor(0x6666E0, 0x6666E0, 0x6666E0, 0xCCCCCC);
    m_rows.push_back(row);
    Resize();
}

void CTradeScrollWnd::DeleteRow(int index) {
    if (index < 0 || index >= (int)m_rows.size()) return;
    BracketOrderRow& row = m_rows[index];
    for (CWnd* w :
         {(CWnd*)row.lotsEdit, (CWnd*)row.stopEdit, (CWnd*)row.takeEdit, (CWnd*)row.deleteButton}) {
        if (w->GetSafeHwnd()) w->DestroyWindow();
        delete w;
    }
    m_rows.erase(m_rows.begin() + index);
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i].index = (int)i;
    Resize();
    Invalidate();
}

void CTradeScrollWnd::DeleteAllRows() {
    while (!m_rows.empty()) DeleteRow((int)m_rows.size() - 1);
}

void CTradeScrollWnd::OnDestroy() {
    DeleteAllRows();
    CWnd::OnDestroy();
}

LRESULT CTradeScrollWnd::OnButtonDown(WPARAM, LPARAM lParam) {
    for (const BracketOrderRow& row : m_rows)
        if (row.deleteButton->GetIndex() == (int)lParam) {
            if (onDelete) onDelete(row.index);
            break;
        }
    return 0;
}

void CTradeScrollWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Resize();
}

void CTradeScrollWnd::Resize() {
    if (!GetSafeHwnd()) return;
    CRect c;
    GetClientRect(&c);
    int y = c.top + kHeaderHeight + 1;
    const int x = c.left;
    for (const BracketOrderRow& row : m_rows) {
        const int y0 = y + (kRowHeight - kFieldHeight) / 2, y1 = y0 + kFieldHeight;
        int left = x + 163;
        row.lotsEdit->MoveWindow(left, y0, 58, kFieldHeight);
        left += 58 + 20;
        row.stopEdit->MoveWindow(left, y0, 58, kFieldHeight);
        left += 58 + 20;
        row.takeEdit->MoveWindow(left, y0, 58, kFieldHeight);
        left += 58 + 10;
        row.deleteButton->MoveWindow(left, y0 - 2, 54, y1 - y0 + 4);
        y = y1 + (kRowHeight - kFieldHeight) / 2;
    }
    Invalidate();
}

void CTradeScrollWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, 0xFFFFFF);
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)3);
    CRect header(c.left, c.top, c.right, c.top + kHeaderHeight);
    mem.FillSolidRect(&header, 0xF5F3F1);
    int x = c.left;
    for (int i = 0; i < 5; ++i) {
        const int left = x + (i == 4 ? 10 : 0);
        DrawTextGdiPlus(kTitles[i], CRect(left, header.top, left + kWidths[i], header.bottom),
                        font.lfHeight, font.lfFaceName, 0, 1, 400, &mem, 0);
        x += kWidths[i];
    }
    int y = c.top + kHeaderHeight + 1;
    for (const BracketOrderRow& row : m_rows) {
        const int y0 = y + (kRowHeight - kFieldHeight) / 2, y1 = y0 + kFieldHeight;
        DrawTextGdiPlus(row.time.GetString(), CRect(c.left, y0, c.left + 163, y1), font.lfHeight,
                        font.lfFaceName, 0, 1, 400, &mem, 0);
        y = y1 + (kRowHeight - kFieldHeight) / 2;
    }
}
