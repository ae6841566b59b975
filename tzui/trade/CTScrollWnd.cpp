#include "CTScrollWnd.h"

#include <cstdlib>

#include <CCheckEx.h>
#include <CEditCheckerBase.h>
#include <CEditEx.h>
#include <CImageOpt.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "TradeDraw.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CTScrollWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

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

CTScrollWnd::~CTScrollWnd() = default;

int CTScrollWnd::HeaderHeight() const {
    return std::abs((int)TzCfg().GetFontStyle((EmFontStyle)3).lfHeight) + 10;
}

int CTScrollWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const std::string dir = GetModuleDir() + "img0/checkbox/";
    Gdiplus::Image* off = CImageOpt::AddImage(dir + "Checkbox_nor.png");
    Gdiplus::Image* on = CImageOpt::AddImage(dir + "Checkbox_down.png");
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
        t.take = NumberField(this, item.number, -item.number, item.isShow, item.takeTicks);
        m_triples.push_back(t);
    }
    return 0;
}

void CTScrollWnd::OnDestroy() {
    for (Triple& t : m_triples)
        for (CWnd* w : {(CWnd*)t.check, (CWnd*)t.stop, (CWnd*)t.take}) {
            if (w->GetSafeHwnd()) w->DestroyWindow();
            delete w;
        }
    m_triples.clear();
    CWnd::OnDestroy();
}

void CTScrollWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    CRect c;
    GetClientRect(&c);
    const int top = c.top + HeaderHeight() + kHeaderGap;
    for (size_t i = 0; i < m_triples.size(); ++i) {
        const int x = c.left + (int)(i % 3) * kCellWidth;
        const int y = top + (int)(i / 3) * (kFieldHeight + kRowGap);
        m_triples[i].check->MoveWindow(x, y, 90, kFieldHeight);
        m_triples[i].stop->MoveWindow(x + 92, y, 68, kFieldHeight);
        m_triples[i].take->MoveWindow(x + 92 + 68 + 20, y, 68, kFieldHeight);
    }
}

void CTScrollWnd::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, 0xFFFFFF);
    const LOGFONTW font = TzCfg().GetFontStyle((EmFontStyle)3);
    const int h = HeaderHeight();
    for (int cell = 0; cell < 3; ++cell) {
        const int x = c.left + cell * kCellWidth;
        const struct {
            const wchar_t* text;
            int left, width;
        } titles[] = {{L"合约代码", 15, 77}, {L"止损", 92, 68}, {L"止盈", 180, 68}};
        for (const auto& t : titles)
            DrawTextGdiPlus(t.text, CRect(x + t.left, c.top, x + t.left + t.width, c.top + h),
                            font.lfHeight, font.lfFaceName, 0, 1, 400, &mem, 0);
    }
}
