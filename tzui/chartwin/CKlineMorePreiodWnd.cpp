/*
 * Shows one contract in a grid of chart cells, with a period strip, a layout strip, an indicator
 * strip and an F10 button around them. OnCreate builds the controls and the cells, SendReq hands
 * the cells a contract, and clicks on the strips come back as messages that are told apart by the
 * index each strip was given. A period click acts on the cell that last reported the focus, an
 * indicator click on all cells, and a layout click on the tiling. OnSize has to place the strips
 * before the grid, because the grid fills the space between their stored rectangles.
 */
#include "CKlineMorePreiodWnd.h"

#include "CImageOpt.h"
#include "CSSCustomTab.h"
#include "CStepManager.h"
#include "CTZButton.h"
#include "CWidgetSkin.h"
#include "ChartColors.h"
#include "MorePeriodMessages.h"
#include "TzCfg.h"
#include "WidgetMessages.h"
#include "XXXMS_MEMDC.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct PeriodTab {
    const wchar_t* text;
    int period;
};

// Tabs in strip order, each with the period number the cells take. The position is not the period:
// tab 2 ("3") is period 15 and tab 3 ("5") is period 2, so convert with PeriodOfTab and
// TabOfPeriod.
const PeriodTab kPeriodTabs[] = {
    {L"分时", 0}, {L"1", 1},   {L"3", 15},  {L"5", 2},  {L"15", 3},  {L"30", 4},  {L"60", 5},
    {L"120", 6},  {L"180", 7}, {L"240", 8}, {L"日", 9}, {L"周", 10}, {L"月", 11}, {L"年", 14},
};
constexpr int kPeriodTabCount = sizeof(kPeriodTabs) / sizeof(kPeriodTabs[0]);

// A label's position is the number forwarded to the cells on a click, so reordering the list
// changes which indicator a click selects.
const wchar_t* const kIndicatorTabs[] = {L"VOL", L"MACD", L"KDJ",  L"RSI",  L"CR",  L"PSY", L"WR",
                                         L"DMA", L"TRIX", L"BIAS", L"BRAR", L"CCI", L"DMI"};

const wchar_t* const kLayoutTabs[] = {L"4图", L"6图", L"9图"};
// Parallel to kLayoutTabs. A further layout also needs a branch in CurrentMapSwitch and a wider
// range check in the layout click handler.
const int kLayoutCounts[] = {4, 6, 9};

const wchar_t kPeriodLabel[] = L"切换周期:";
const wchar_t kLayoutLabel[] = L"同列数量:";
// Used both to measure and to paint the labels; the strips are placed by the measured width, so
// the two must agree.
constexpr int kLabelFont = 5;
// Room on each side of a tab's text, so that neighbouring labels ("120", "180") stay apart.
constexpr int kTabTextMargin = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CKlineMorePreiodWnd, CWnd)
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONUP, &CKlineMorePreiodWnd::OnTitleButtonDown)
ON_MESSAGE(SSWM_CUSTOMTAB_CLICK, &CKlineMorePreiodWnd::OnNotifyPeroidTableMessage)
ON_MESSAGE(WM_MORE_CHILD_FOCUS, &CKlineMorePreiodWnd::OnChildWndFocusChange)
END_MESSAGE_MAP()

CKlineMorePreiodWnd::CKlineMorePreiodWnd(IMarketDataSource* source) : m_source(source) {}

// The images added in OnCreate are released here and not in OnDestroy. The list may hold null
// entries for images the skin does not name.
CKlineMorePreiodWnd::~CKlineMorePreiodWnd() {
    for (Gdiplus::Image* img : m_vecBtnImages) CImageOpt::DelImage(img);
}

// Gives -1 for a tab outside the strip, which the click handler takes as nothing to do.
int CKlineMorePreiodWnd::PeriodOfTab(int tab) {
    return tab >= 0 && tab < kPeriodTabCount ? kPeriodTabs[tab].period : -1;
}

// The reverse lookup: period 15 gives tab 2, while a period without a tab, such as 12, gives -1.
int CKlineMorePreiodWnd::TabOfPeriod(int period) {
    for (int i = 0; i < kPeriodTabCount; ++i)
        if (kPeriodTabs[i].period == period) return i;
    return -1;
}

// Null for an index out of range, so the stored focus index can be passed unchecked. The window
// keeps ownership of the cell.
CMorePreiodMainWnd* CKlineMorePreiodWnd::GetCell(int i) const {
    return i >= 0 && i < static_cast<int>(m_vecCells.size()) ? m_vecCells[i].get() : nullptr;
}

// The labels must be added before FitTabWidth, which measures the texts the strip holds. Each
// control takes the next id from m_nCtrlId, so ids stay distinct among the children.
std::unique_ptr<CSSCustomTab> CKlineMorePreiodWnd::MakeTab(const std::vector<const wchar_t*>& texts,
                                                           int width, int gap, int index,
                                                           int fontStyle) {
    auto tab = std::make_unique<CSSCustomTab>(this);
    tab->Create(CRect(), this, m_nCtrlId++);
    SetupTab(*tab, width, gap, index, fontStyle);
    for (const wchar_t* t : texts) tab->AddTab(t, 1, 1);
    FitTabWidth(*tab, width, fontStyle);
    tab->SetCurrentItem(0);
    return tab;
}

void CKlineMorePreiodWnd::SetupTab(CSSCustomTab& tab, int width, int gap, int index,
                                   int fontStyle) {
    TzCfg cfg;
    tab.SetTabWidth(width);
    tab.SetTabGap(gap);
    tab.SetIndex(index);
    tab.SetTabTextFont(fontStyle);
    tab.SetTextNormalClr(cfg.GetColor("T1"));
    tab.SetTextClickClr(CWidgetSkin::SkinColor("T6", RGB(250, 250, 250)));
    tab.setBackgroundClr(GetChartColorBg8());
    tab.SetNormalClr(GetChartColorBg8());
    tab.SetClickClr(CWidgetSkin::SkinColor("vol2", RGB(250, 250, 250)));
    tab.SetHorverClr(CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250)));
}

// Widens all tabs of a strip to its widest label, with width as the minimum. With width 29, a
// widest text of 24 pixels gives 24 + 8 = 32, while one of 20 gives 28 and the tabs stay at 29.
void CKlineMorePreiodWnd::FitTabWidth(CSSCustomTab& tab, int width, int fontStyle) {
    CClientDC dc(this);
    CFont font;
    const LOGFONTW lf = CWidgetSkin::FontStyle(fontStyle);
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    int widest = 0;
    for (int i = 0; i < tab.GetTabCount(); ++i)
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(tab.GetTabText(i)).cx));
    // The local font must be out of the DC before it is destroyed at the end of the function.
    dc.SelectObject(old);
    tab.SetTabWidth(std::max(width, widest + 2 * kTabTextMargin));
}

// Measures with GDI+, as DrawTextString paints, since GDI text extents can differ. The fraction is
// rounded up, so 58.2 becomes 59 and the text is not cut short.
int CKlineMorePreiodWnd::LabelWidth(const wchar_t* text) {
    CClientDC dc(this);
    const LOGFONTW lf = CWidgetSkin::FontStyle(kLabelFont);
    Gdiplus::Graphics g(dc.GetSafeHdc());
    Gdiplus::Font font(dc.GetSafeHdc(), &lf);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    Gdiplus::RectF bounds;
    g.MeasureString(text, -1, &font, Gdiplus::RectF(0, 0, 1000, 100), &format, &bounds);
    return static_cast<int>(std::ceil(bounds.Width));
}

int CKlineMorePreiodWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(L"CKlineMorePreiodWnd");
    TzCfg cfg;
    const TImgIcon icon = cfg.GetTzNewImgIcon(static_cast<EmImgIcon>(15));
    // An empty path still adds a null entry, so that each image keeps its position: normal, light,
    // press, disabled.
    for (const std::string* path : {&icon.normal, &icon.light, &icon.press, &icon.disabled})
        m_vecBtnImages.push_back(
            path->empty() ? nullptr : CImageOpt::AddImage(CWidgetSkin::ImagePath(*path)));

    m_pF10Btn = std::make_unique<CTZButton>();
    m_pF10Btn->Create(L"", WS_CHILD | WS_VISIBLE, CRect(), this, m_nCtrlId++);
    m_pF10Btn->SetImageList(m_vecBtnImages);
    m_pF10Btn->SetBackColor(cfg.GetColor("bg1"));
    if (!m_vecBtnImages[0]) {  // a skin without the button's images: its caption instead
        m_pF10Btn->SetButtonText(L"F10");
        m_pF10Btn->SetPureTextColor(cfg.GetColor("T1"), (COLORREF)-1, (COLORREF)-1, (COLORREF)-1);
    }
    m_pF10Btn->SetIndex(IDX_MORE_F10_BUTTON);

    std::vector<const wchar_t*> periods;
    for (const PeriodTab& t : kPeriodTabs) periods.push_back(t.text);
    m_pPeriodTab = MakeTab(periods, 29, 1, IDX_MORE_PERIOD_TAB, 5);
    m_pLayoutTab =
        MakeTab({std::begin(kLayoutTabs), std::end(kLayoutTabs)}, 29, 1, IDX_MORE_LAYOUT_TAB, 5);
    m_pIndexTab = MakeTab({std::begin(kIndicatorTabs), std::end(kIndicatorTabs)}, 40, 0,
                          IDX_MORE_INDICATOR_TAB, 6);
    m_pIndexTab->SetBorderVisble(true);
    m_pIndexTab->m_clrBorder = CWidgetSkin::SkinColor("vol1", RGB(250, 250, 250));

    // A cell joins the list only once its window exists, so code that walks the list can rely on
    // that. A failed cell returns -1, which makes the creation of the whole window fail. The
    // rectangles stay empty until ShowMap sets them.
    for (int i = 0; i < kCellCount; ++i) {
        auto cell = std::make_unique<CMorePreiodMainWnd>("Au(T+D).SGE", i, i, i == 0, m_source);
        if (!cell->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(), this,
                          m_nCtrlId++))
            return -1;
        m_vecCells.push_back(std::move(cell));
        if (i == 0) m_nFocusCell = m_nFocusPeriod = 0;
    }
    return 0;
}

// Destroys only the child windows; the C++ objects live on until the destructor. The handle checks
// skip controls that were never created.
void CKlineMorePreiodWnd::OnDestroy() {
    for (CWnd* w : std::initializer_list<CWnd*>{m_pF10Btn.get(), m_pIndexTab.get(),
                                                m_pPeriodTab.get(), m_pLayoutTab.get()})
        if (w && w->GetSafeHwnd()) w->DestroyWindow();
    for (auto& cell : m_vecCells)
        if (cell->GetSafeHwnd()) cell->DestroyWindow();
    CWnd::OnDestroy();
}

// A cell's index doubles as its period number here, so cell 2 shows period 2 (tab "5") and a
// period picked earlier on the strip is replaced. The focus is given only on the first call that
// finds cells, to whichever chart of cell 0 is visible, so later contract changes leave it where
// it is.
void CKlineMorePreiodWnd::SendReq(std::string code) {
    for (int i = 0; i < static_cast<int>(m_vecCells.size()); ++i)
        m_vecCells[i]->ShowPeriod(code, i);
    m_strContractCode = code;
    if (m_bFirstReqDone || m_vecCells.empty()) return;
    CMorePreiodMainWnd* first = m_vecCells[0].get();
    if (first->GetKlineWnd()->IsWindowVisible()) first->GetKlineWnd()->SetFocus();
    if (first->GetMinLineWnd()->IsWindowVisible()) first->GetMinLineWnd()->SetFocus();
    m_bFirstReqDone = true;
}

void CKlineMorePreiodWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CRect c;
    GetClientRect(&c);
    if (m_pF10Btn && m_pF10Btn->GetSafeHwnd()) {
        m_rcF10Btn = CRect(c.right - 35, c.top + 10, c.right - 35 + 29, c.top + 10 + 18);
        m_pF10Btn->MoveWindow(&m_rcF10Btn, TRUE);
    }
    // The labels take the width their text needs (a font wider than the layout's 60 pixels
    // pushes the strip after them on); the layout label and strip never start over the end of
    // the period strip.
    const int inL = c.left + 1, inR = c.right - 1;
    const int periodLabel = LabelWidth(kPeriodLabel);
    m_rcPeriodLabel = CRect(c.left, c.top + 11, c.left + std::max(60, periodLabel), c.top + 29);
    if (m_pPeriodTab && m_pPeriodTab->GetSafeHwnd()) {
        const int w = m_pPeriodTab->GetAllTabWidth();
        // With a label of 50 pixels the strip starts at 61, the normal layout; with one of 75 it
        // starts at 75 + 4 = 79.
        const int x = std::max(c.left + 61, m_rcPeriodLabel.left + periodLabel + 4);
        m_rcPeriodTab = CRect(x, c.top + 10, x + w, c.top + 28);
        m_pPeriodTab->MoveWindow(&m_rcPeriodTab, TRUE);
    }
    const int layoutLabel = LabelWidth(kLayoutLabel);
    // In a client 800 wide, a period strip ending at 481 moves this label from the middle, 400, to
    // 493.
    const int half = std::max(c.left + (c.right - c.left) / 2, m_rcPeriodTab.right + 12);
    m_rcLayoutLabel = CRect(half, c.top + 11, half + std::max(60, layoutLabel), c.top + 29);
    if (m_pLayoutTab && m_pLayoutTab->GetSafeHwnd()) {
        const int x = std::max(inL + (inR - inL) / 2 + 60, half + layoutLabel + 4);
        m_rcLayoutTab = CRect(x, c.top + 10, x + m_pLayoutTab->GetAllTabWidth(), c.top + 28);
        m_pLayoutTab->MoveWindow(&m_rcLayoutTab, TRUE);
    }
    if (m_pIndexTab && m_pIndexTab->GetSafeHwnd()) {
        const int w = m_pIndexTab->GetAllTabWidth();
        const int x = inL + (inR - inL - w) / 2;
        m_rcIndexTab = CRect(x, c.bottom - 24, x + w, c.bottom - 6);
        m_pIndexTab->MoveWindow(&m_rcIndexTab, TRUE);
    }
    // Must come last: ShowMap reads the bottom of the period strip and the top of the indicator
    // strip set above.
    CurrentMapSwitch(m_nMapCount);
}

// Maps the number of charts to rows and columns; a count other than 4, 6 or 9 leaves the cells as
// they are.
void CKlineMorePreiodWnd::CurrentMapSwitch(int count) {
    CRect c;
    GetClientRect(&c);
    c.left += 1;
    c.right -= 1;
    if (count == 4)
        ShowMap(c, 2, 2);
    else if (count == 6)
        ShowMap(c, 2, 3);
    else if (count == 9)
        ShowMap(c, 3, 3);
}

// Fills the grid row by row and hides the cells beyond it. For two rows in a height of 407, rows
// start 200 apart and each cell is 203 - 4 = 199 high, which leaves one pixel between them.
void CKlineMorePreiodWnd::ShowMap(const CRect& rect, int rows, int cols) {
    const int top = m_rcPeriodTab.bottom;
    const int bottom = m_rcIndexTab.top;
    const int h = bottom - top;
    const int w = (rect.right - rect.left) / cols;
    const int n = static_cast<int>(m_vecCells.size());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int at = i * cols + j;
            if (at >= n) continue;
            const int x = rect.left + 1 + j * w;
            const int y = top + 7 + i * ((h - 7) / rows);
            CRect r(x, y, x + w, y + h / rows - 4);
            m_vecCells[at]->MoveWindow(&r, TRUE);
            m_vecCells[at]->ShowWindow(SW_SHOW);
        }
    for (int at = rows * cols; at < n; ++at) {
        CRect empty(0, 0, 0, 0);
        m_vecCells[at]->MoveWindow(&empty, TRUE);
        m_vecCells[at]->ShowWindow(SW_HIDE);
    }
}

// Handles the button-up notice, despite its name; lParam is the index given to the button with
// SetIndex.
LRESULT CKlineMorePreiodWnd::OnTitleButtonDown(WPARAM, LPARAM lParam) {
    if (lParam == IDX_MORE_F10_BUTTON) ShowCurrentF10();
    return 0;
}

// Works on a copy of the current step and changes only the page type, so the step's other fields
// carry over to the new page.
void CKlineMorePreiodWnd::ShowCurrentF10() {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = 6;
    AfxGetStepManager()->GoStep(step);
}

// lParam names the strip and wParam the clicked tab.
LRESULT CKlineMorePreiodWnd::OnNotifyPeroidTableMessage(WPARAM wParam, LPARAM lParam) {
    const int tab = static_cast<int>(wParam);
    switch (lParam) {
        case IDX_MORE_PERIOD_TAB: {
            const int period = PeriodOfTab(tab);
            if (period >= 0 && GetCell(m_nFocusCell))
                GetCell(m_nFocusCell)->ShowPeriod(m_strContractCode, period);
            return 0;
        }
        case IDX_MORE_INDICATOR_TAB:
            // Hidden cells get the message too, so the choice is not limited to the current
            // layout. MORE_INDICATOR_FORWARD replaces the strip's own index in lParam.
            for (auto& cell : m_vecCells)
                cell->PostMessage(SSWM_CUSTOMTAB_CLICK, wParam, MORE_INDICATOR_FORWARD);
            return 0;
        case IDX_MORE_LAYOUT_TAB:
            if (tab == m_nLayoutIndex) return -1;
            // Guards the lookup in kLayoutCounts, which has three entries.
            if (tab < 0 || tab > 2) return 0;
            m_nMapCount = kLayoutCounts[tab];
            m_nLayoutIndex = tab;
            CurrentMapSwitch(m_nMapCount);
            Invalidate(TRUE);
            return 0;
        default:
            return 0;
    }
}

// Sent with the period in wParam and the cell's index in lParam. It decides which cell the next
// period click changes; a period without a tab leaves the strip's selection alone.
LRESULT CKlineMorePreiodWnd::OnChildWndFocusChange(WPARAM wParam, LPARAM lParam) {
    m_nFocusCell = static_cast<int>(lParam);
    m_nFocusPeriod = static_cast<int>(wParam);
    const int tab = TabOfPeriod(m_nFocusPeriod);
    if (tab >= 0 && m_pPeriodTab) m_pPeriodTab->SetCurrentItem(tab);
    return 0;
}

void CKlineMorePreiodWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    if (m_vecCells.empty()) return;
    for (auto& cell : m_vecCells) {
        // WM_SHOWWINDOW arrives before the window is actually shown, so IsWindowVisible would
        // still fail for the cells. The cell's own WS_VISIBLE style tells whether the layout uses
        // it, and cells hidden by ShowMap stay suspended.
        if (!bShow)
            cell->SuspendAll();
        else if (cell->GetStyle() & WS_VISIBLE)
            // The chart the cell shows now, which a period click may have changed.
            cell->ResumeShown();
    }
}

// OnPaint covers the whole client area from a memory DC, so erasing first would only cause
// flicker.
BOOL CKlineMorePreiodWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CKlineMorePreiodWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, c);
    TzCfg cfg;
    // Filling everything and then the area one pixel further in leaves a one-pixel frame in the
    // first colour.
    mem.FillSolidRect(&c, cfg.GetColor("L1"));
    CRect inner = c;
    inner.DeflateRect(1, 1);
    mem.FillSolidRect(&inner, GetChartColorBg8());
    DrawTextString(&mem, c);
}

// Paints into the label boxes that OnSize stored, so a label moves only after a resize has
// recomputed them.
void CKlineMorePreiodWnd::DrawTextString(CDC* pDC, const CRect& c) {
    TzCfg cfg;
    const LOGFONTW lf = CWidgetSkin::FontStyle(kLabelFont);
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    Gdiplus::Font font(pDC->GetSafeHdc(), &lf);
    Gdiplus::SolidBrush brush(CWidgetSkin::ToGdi(cfg.GetColor("T1"), 255));
    // One line each: a label a little wider than its box runs on rather than wrapping.
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap |
                                 Gdiplus::StringFormatFlagsNoClip);
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    (void)c;
    const auto box = [](const CRect& r) {
        return Gdiplus::RectF(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                              static_cast<Gdiplus::REAL>(r.Width()),
                              static_cast<Gdiplus::REAL>(r.Height()));
    };
    const Gdiplus::RectF first = box(m_rcPeriodLabel);
    const Gdiplus::RectF second = box(m_rcLayoutLabel);
    g.DrawString(kPeriodLabel, -1, &font, first, &format, &brush);
    g.DrawString(kLayoutLabel, -1, &font, second, &format, &brush);
}
