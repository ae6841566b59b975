/*
 * Lays out the automatic bracket settings as cells of three child controls, three cells to a row,
 * under a title that does not scroll vertically. The constructor copies the items, OnCreate turns
 * each into a check box and two number fields in the same order, and Resize places them by their
 * position in that order. The scroll offsets come from the base class, which is told the full
 * content size once, at creation. The controls belong to this window and are deleted when it is
 * destroyed.
 */
#include "CTScrollWnd.h"

#include <cstdlib>

#include <CCheckEx.h>
#include <CEditCheckerBase.h>
#include <CEditEx.h>

#include "CScrollWndTitle.h"
#include "TradeImages.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTScrollWnd, CScrollPanel)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The caller owns the returned field. With `on` false the stored value is not put into the field:
// it shows the unit hint instead.
CEditEx* NumberField(CWnd* parent, int id, int index, bool on, int value) {
    auto* e = new CEditEx;
    e->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(), parent, (UINT)id);
    e->SetBkGndColor(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    e->SetFatherBackColor(0xFFFFFF);
    e->SetIndex(index);
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "NormalFont");
    e->SetFont(font);
    auto checker = std::make_unique<CEditCheckerBase>();
    checker->SetExType(1);
    e->SetInputChecker(std::move(checker));
    if (on) {
        e->SetInputString(std::to_wstring(value).c_str());
    } else {
        e->SetDefaultTextFont(font, 0xBBAEA8);
        e->SetDefaultString(L"个最小变动价位");
    }
    return e;
}

}  // namespace

// Destroying the window here, while the object is still a CTScrollWnd, lets OnDestroy run and
// delete the controls; in the base destructor this class's handler would no longer be reached.
CTScrollWnd::~CTScrollWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

int CTScrollWnd::HeaderHeight() {
    return std::abs((int)TradeSkin::Font("TradeSystem", "NormalFont").lfHeight) + kHeaderGap;
}

// Adding 2 before dividing rounds up to whole rows: 4 contracts give 2 rows, so the header and 60
// pixels; none gives the header alone.
int CTScrollWnd::ContentHeight(size_t n) {
    return HeaderHeight() + (int)((n + 2) / 3) * (kFieldHeight + kRowGap);
}

int CTScrollWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CScrollPanel::OnCreate(cs) == -1) return -1;
    m_title = new CScrollWndTitle;
    m_title->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), this, 10001);
    Gdiplus::Image* off = TradeImage("img0/checkbox/Checkbox_nor.png");
    Gdiplus::Image* on = TradeImage("img0/checkbox/Checkbox_down.png");
    for (const AutoBracketItem& item : m_items) {
        Triple t;
        t.check = new CCheckEx;
        t.check->Create(this, (UINT)item.number);
        t.check->SetBkColorEx(0xFFFFFF);
        t.check->SetImageEx(off, on);
        t.check->SetIndex(item.number);
        t.check->SetValue(item.isShow ? 1 : 0);
        t.check->SetFont(TradeSkin::Font("TradeSystem", "NormalFont"));
        t.check->SetString(AnsiToCString(item.contractCode));
        t.stop = NumberField(this, item.number, item.number, item.isShow, item.stopTicks);
        // Both number fields have the same control id, so the sign of the index tells them apart:
        // item 7 has 7 for the stop and -7 for the take.
        t.take = NumberField(this, item.number, -item.number, item.isShow, item.takeTicks);
        m_triples.push_back(t);
    }
    SetFixedSize(3 * kCellWidth, ContentHeight(m_items.size()));
    return 0;
}

void CTScrollWnd::OnDestroy() {
    for (Triple& t : m_triples)
        for (CWnd* w : {(CWnd*)t.check, (CWnd*)t.stop, (CWnd*)t.take}) {
            if (w->GetSafeHwnd()) w->DestroyWindow();
            delete w;
        }
    m_triples.clear();
    if (m_title) {
        if (m_title->GetSafeHwnd()) m_title->DestroyWindow();
        delete m_title;
        m_title = nullptr;
    }
    CScrollPanel::OnDestroy();
}

void CTScrollWnd::Resize(UINT, int clientW, int, int dx, int dy) {
    const int header = HeaderHeight();
    if (m_title) {
        m_title->SetOffset(dx);
        m_title->MoveWindow(0, 0, clientW, header);
        m_title->Invalidate();
    }
    for (size_t i = 0; i < m_triples.size(); ++i) {
        const int x = dx + (int)(i % 3) * kCellWidth;
        // A row is hidden whole, not clipped: at dy = -10 the first row starts 10 pixels above the
        // header's lower edge and disappears, while the second stays.
        const int y = header + dy + (int)(i / 3) * (kFieldHeight + kRowGap);
        // Rows scrolled up under the header are hidden, so the header stays readable.
        const bool visible = y >= header;
        m_triples[i].check->MoveWindow(x, y, kCheckWidth, kFieldHeight);
        m_triples[i].stop->MoveWindow(x + kStopLeft, y, kFieldWidth, kFieldHeight);
        m_triples[i].take->MoveWindow(x + kTakeLeft, y, kFieldWidth, kFieldHeight);
        for (CWnd* w :
             {(CWnd*)m_triples[i].check, (CWnd*)m_triples[i].stop, (CWnd*)m_triples[i].take})
            w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    }
}
