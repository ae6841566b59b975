/*
 * Paints the prices of three fixed contracts at the left of a strip and places a news strip, a
 * search field, a clock and a connection caption to the right. Creation requests the static data
 * of two exchanges; the answers store names and base prices and open one price subscription per
 * contract. Answers write to a State shared with the callbacks under its lock and post
 * WM_STATUSBAR_UPDATE, and the UI thread repaints from that State. Callbacks hold it weakly, and
 * its null window handle means the bar is gone, which stops further posts and subscriptions.
 */
#include "CStatusbar.h"

#include <algorithm>

#include <strings.h>

#include <cstdio>
#include <ctime>

#include <tzbase/Files.h>
#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/Graphics.h>
#include <tzwin/gdiplus/ImageAttributes.h>
#include <tzwin/gdiplus/SolidBrush.h>
#include <tzwin/gdiplus/StringFormat.h>

#include "CCmdCenter.h"
#include "CEditEx.h"
#include "CImageOpt.h"
#include "CDataFormatter.h"
#include "CRollNews.h"
#include "CTZButton.h"
#include "CUrlParameter.h"
#include "CWidgetSkin.h"
#include "TzCfg.h"
#include "TzStyle.h"
#include "XXXMS_MEMDC.h"
#include "market/CDataCenter.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "static.pb.h"
#include "CDataCenterSource.h"

namespace {

constexpr UINT_PTR kTimer = 0;
// The order here is the drawing order, and the same list filters static answers: instruments that
// match none of these codes are ignored.
const char* const kCodes[3] = {"Au(T+D)", "Ag(T+D)", "USD"};

// The contract of a ticker code before a static answer names its exchange.
std::string DefaultObj(const std::string& code) {
    // "Au(T+D)" gives "Au(T+D).SGE" and "USD" gives "USD.FOREX".
    return code + (code == "USD" ? ".FOREX" : ".SGE");
}

// The format must consume exactly one double; text beyond 63 characters is cut.
std::wstring Print(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return TzCfg::UTF8toUNICODE(buf);
}

Gdiplus::Color Opaque(COLORREF c) {
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

BEGIN_MESSAGE_MAP(CStatusbar, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(CStatusbar::WM_STATUSBAR_UPDATE, &CStatusbar::OnStatusUpdate)
END_MESSAGE_MAP()

CStatusbar::CStatusbar(CWnd* owner, std::shared_ptr<IMarketDataSource> market,
                       ConStatusFn conStatus)
    : m_bkColor(RGB(233, 235, 238)),
      m_pOwner(owner),
      m_conStatus(conStatus ? std::move(conStatus)
                            : [] { return CDataCenter::getInstance()->GetConStatus(); }),
      m_state(std::make_shared<State>()) {
    // The source is kept in State rather than in the window because Request also runs from answer
    // callbacks, which have no pointer to the bar.
    m_state->market = market ? std::move(market) : std::make_shared<CDataCenterSource>();
    LoadImageW();
}

// The window goes first: OnDestroy deletes the buttons and the search field that were given these
// images, so no control still refers to an image when it is released.
CStatusbar::~CStatusbar() {
    if (m_hWnd) DestroyWindow();
    for (Gdiplus::Image** image : {&m_pImgConnected, &m_pImgDisconnected, &m_pImgSearch, &m_pImgUp,
                                   &m_pImgDown, &m_pImgBack}) {
        CImageOpt::DelImage(*image);
        *image = nullptr;
    }
}

void CStatusbar::LoadImageW() {
    // The skin's images, where every window finds them.
    auto image = [](const char* relative) {
        return CImageOpt::AddImage(CWidgetSkin::ImagePath(relative));
    };
    m_pImgConnected = image("img0/youwang.png");
    m_pImgDisconnected = image("img0/wuwang.png");
    m_pImgSearch = image("img0/sousuo.png");
    m_pImgUp = image("img0/upanddown/zhang2.png");
    m_pImgDown = image("img0/upanddown/die2.png");
    m_pImgBack = image("img0/statusbar.png");
}

// Hands the keyboard focus straight back to the window that had it, provided that window is still
// visible and enabled; otherwise the box keeps it. The base handler runs first, so it sees the
// focus arrive before it leaves again.
class CStatusbar::SearchBox : public CEditEx {
public:
    void OnSetFocus(CWnd* pOldWnd) override {
        CEditEx::OnSetFocus(pOldWnd);
        if (pOldWnd && pOldWnd != this && ::IsWindow(pOldWnd->GetSafeHwnd()) &&
            pOldWnd->IsWindowVisible() && pOldWnd->IsWindowEnabled())
            pOldWnd->SetFocus();
    }
};

int CStatusbar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    {
        // The handle must be in State before the static requests below, since Request returns -1
        // while it is null.
        std::lock_guard<std::recursive_mutex> lock(m_state->lock);
        m_state->hwnd = m_hWnd;
    }
    m_font = TzCfg().GetFontStyle(static_cast<EmFontStyle>(5));

    m_pSearch = new SearchBox();
    m_pSearch->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                      m_nextCtrlId++);
    // On the skin's dark strip the box is a dark field with the skin's edit frame; on the plain
    // light fill (no strip image) a white one.
    const bool dark = m_pImgBack != nullptr;
    const COLORREF field =
        dark ? CWidgetSkin::SkinColor("bg1", RGB(20, 23, 28)) : RGB(255, 255, 255);
    m_pSearch->SetFatherBackColor(dark ? CWidgetSkin::SkinColor("bg5", RGB(24, 27, 33))
                                       : m_bkColor);
    m_pSearch->SetBkGndColor(field, field, field);
    m_pSearch->SetCornorSize(0, 0);
    m_pSearch->SetIndex(0);
    m_pSearch->SetDefaultString(L"代码/拼音/名称");
    m_pSearch->SetDefaultTextFont(m_font, 0x8C8C8C);
    m_pSearch->SetIconImage(m_pImgSearch, true);
    m_pSearch->SetReadOnlyEx(true, true);
    if (dark)
        m_pSearch->SetBorderColor(CWidgetSkin::SkinColor("clrBorderEditNor1", RGB(48, 54, 65)),
                                  CWidgetSkin::SkinColor("clrBorderEditHot1", RGB(230, 170, 40)));
    else
        m_pSearch->SetBorderColor(0xE6E0DC, 0xBB6306);

    // The captions start empty and are written by ChgConnectStatus. Without the strip image all
    // image slots receive null and the background colour remains.
    auto makeButton = [&](int index, int x, int y) {
        auto* button = new CTZButton();
        button->CreateEx(WS_CHILD | WS_VISIBLE, this, m_nextCtrlId++);
        button->SetIndex(index);
        button->SetBackColor(m_bkColor);
        button->SetButtonText(L"");
        button->SetDefAlign(0, x, y);
        button->SetImageList(m_pImgBack, m_pImgBack, m_pImgBack, nullptr);
        button->SetFont(m_font);
        // The captions stand on the skin's strip in the skin's text colour; on the plain light
        // fill (no strip image) they keep the button's dark caption.
        if (m_pImgBack) button->SetPureTextColor(TzCfg().GetColor("T1"));
        return button;
    };
    m_pClock = makeButton(2000, 3, -1);  // room between the time and the icon at its right
    m_pConnect = makeButton(2001, -1, -1);

    // The news strip gets the bar's owner, not the bar itself, so own links are posted past this
    // window.
    m_pNews = new CRollNews(m_pOwner);
    m_pNews->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nextCtrlId++);

    SetTimer(kTimer, 1000, nullptr);
    OnTimer(kTimer);  // the clock and the connection state from the start, not a second later
    // These ask for whole exchanges. The price subscriptions of single contracts follow in
    // UpdateStatus, once the static answers name them.
    ReqStaticStatus("SGE");
    ReqStaticStatus("FOREX");
    return 0;
}

void CStatusbar::OnDestroy() {
    CWnd::OnDestroy();
    std::vector<std::pair<int, int>> requests;
    {
        // Clearing the handle and taking the request list happen under one lock. A Request running
        // on another thread has either stored its id already, and is cancelled below, or finds the
        // handle null afterwards and cancels itself.
        std::lock_guard<std::recursive_mutex> lock(m_state->lock);
        m_state->hwnd = nullptr;
        requests.swap(m_state->requests);
    }
    for (const auto& r : requests)
        m_state->market->ReqCancel(r.first, static_cast<tzproto::ServiceType>(r.second));
    // Each pointer is cleared after its delete because ReSize, ChgConnectStatus and
    // PreTranslateMessage test these pointers before using the controls.
    for (CWnd** child :
         {reinterpret_cast<CWnd**>(&m_pSearch), reinterpret_cast<CWnd**>(&m_pNews),
          reinterpret_cast<CWnd**>(&m_pClock), reinterpret_cast<CWnd**>(&m_pConnect)}) {
        if (*child && (*child)->GetSafeHwnd()) (*child)->DestroyWindow();
        delete *child;
        *child = nullptr;
    }
    KillTimer(kTimer);
}

int CStatusbar::ReqStaticStatus(const std::string& exchange) {
    return Request(m_state, tzproto::ServiceStaticCode, exchange);
}

// Subscribes one object and returns the request id, or -1 if the window is already gone. An id is
// returned even when the bar was destroyed meanwhile and the request has been cancelled again, so
// an id alone does not prove that a subscription is held.
int CStatusbar::Request(const std::shared_ptr<State>& state, tzproto::ServiceType service,
                        const std::string& obj) {
    {
        std::lock_guard<std::recursive_mutex> lock(state->lock);
        if (!state->hwnd) return -1;  // the bar is gone
    }
    tzproto::Request req;
    req.set_service(service);
    req.set_sub(tzproto::SubOn);
    req.add_objs(obj);
    std::weak_ptr<State> weak = state;
    // Sent without the lock held: an answer may arrive inside this call and come back through
    // UpdateStatus into another Request. The callback holds State weakly because State owns the
    // source, and a strong reference kept by the source would keep both alive.
    const int id =
        state->market->ReqQuote(std::move(req), [weak](int, const MarketAnswerPtr& answer) {
            if (auto alive = weak.lock(); alive && answer) UpdateStatus(alive, *answer);
        });
    std::unique_lock<std::recursive_mutex> lock(state->lock);
    if (!state->hwnd) {  // destroyed while the request went out: nobody else cancels it
        lock.unlock();
        state->market->ReqCancel(id, service);
        return id;
    }
    state->requests.emplace_back(id, static_cast<int>(service));
    return id;
}

// Runs on whichever thread delivers the answer, so it touches State only and no control. A static
// answer updates the contract's record and may subscribe its prices; a dynamic answer updates the
// last price.
void CStatusbar::UpdateStatus(const std::shared_ptr<State>& state, const CMarketAnswer& answer) {
    const tzproto::Response* body = answer.Body<tzproto::Response>();
    if (!body || body->data_size() == 0) return;
    const tzproto::Response& rsp = *body;
    // Only the last data entry of an answer is read.
    const tzproto::QuoteData& data = rsp.data(rsp.data_size() - 1);
    if (rsp.service() == tzproto::ServiceStaticCode && data.has_staticcodes()) {
        for (const auto& inst : data.staticcodes().instruments()) {
            bool wanted = false;
            for (const char* code : kCodes)
                wanted = wanted || strcasecmp(inst.instrumentid().c_str(), code) == 0;
            if (!wanted) continue;
            tagMarketInfo info;
            // The answer's own object serves as the exchange part: "Au(T+D)" in an answer for
            // "SGE" becomes "Au(T+D).SGE".
            const std::string obj = inst.instrumentid() + "." + data.obj();
            bool subscribe;
            {
                std::lock_guard<std::recursive_mutex> lock(state->lock);
                // Starting from the stored record keeps the last price, and those fields that this
                // answer leaves out.
                auto it = state->infos.find(inst.instrumentid());
                if (it != state->infos.end()) info = it->second;
                info.code = inst.instrumentid();
                info.obj = obj;
                if (inst.has_instrumentname()) info.name = inst.instrumentname();
                if (inst.has_presettlementprice())
                    info.preSettlement = static_cast<float>(inst.presettlementprice());
                if (inst.has_precloseprice())
                    info.preClose = static_cast<float>(inst.precloseprice());
                // Insert takes the same lock again, which works only because the mutex is
                // recursive.
                Insert(*state, info);
                // A repeated static answer refreshes the prices but subscribes nothing again.
                subscribe = state->dynaObjs.insert(obj).second;
            }
            // Called after the block above has released the lock, so the source is not entered
            // while other threads wait for State.
            if (subscribe) Request(state, tzproto::ServiceDyna, obj);
        }
    } else if (rsp.service() == tzproto::ServiceDyna && data.has_dynas() &&
               data.dynas().lastprice_size() > 0) {
        // The records are keyed by the bare code, so the exchange is split off before the lookup.
        std::string code, exchange;
        TzCfg::SplitObj(data.obj(), code, exchange);
        std::lock_guard<std::recursive_mutex> lock(state->lock);
        tagMarketInfo info;
        auto it = state->infos.find(code);
        if (it != state->infos.end()) info = it->second;
        // Without a stored record the code and contract come from the answer itself; existing
        // values are kept.
        if (info.code.empty()) info.code = code;
        if (info.obj.empty()) info.obj = data.obj();
        // The answer can carry several prices; the last in the list is taken, and the branch
        // condition guarantees at least one.
        info.last = static_cast<float>(data.dynas().lastprice(data.dynas().lastprice_size() - 1));
        Insert(*state, info);
    }
}

void CStatusbar::InsertMarketInfo(tagMarketInfo& info) {
    std::lock_guard<std::recursive_mutex> lock(m_state->lock);
    Insert(*m_state, info);
}

// Replaces the whole record under its code, so callers merge with the stored one first. The
// repaint is posted, not sent, so an answering thread does not wait for the UI thread while
// holding the lock.
void CStatusbar::Insert(State& state, const tagMarketInfo& info) {
    std::lock_guard<std::recursive_mutex> lock(state.lock);
    state.infos[info.code] = info;
    if (state.hwnd) ::PostMessage(state.hwnd, WM_STATUSBAR_UPDATE, 0, 0);
}

// Returns a copy taken under the lock, since answers on other threads can append to the list.
std::vector<std::pair<int, int>> CStatusbar::GetOpenRequests() const {
    std::lock_guard<std::recursive_mutex> lock(m_state->lock);
    return m_state->requests;
}

// Builds the display values of one code as a copy, so drawing needs no lock. The fixed name and
// the default contract stand until a stored record supplies better ones, and an empty code returns
// the untouched defaults.
CStatusbar::tagStatusBarInfo CStatusbar::GetStatusBarInfo(const std::string& code) {
    tagStatusBarInfo out;
    if (code == "Au(T+D)")
        out.name = L"黄金延期";
    else if (code == "Ag(T+D)")
        out.name = L"白银延期";
    else if (code == "USD")
        out.name = L"美元指数";
    if (code.empty()) return out;
    out.obj = DefaultObj(code);
    std::lock_guard<std::recursive_mutex> lock(m_state->lock);
    auto it = m_state->infos.find(code);
    if (it == m_state->infos.end()) return out;
    const tagMarketInfo& info = it->second;
    // The server's name of the contract, where it gives one.
    if (!info.name.empty()) out.name = CString(TzCfg::UTF8toUNICODE(info.name).c_str());
    if (!info.obj.empty()) out.obj = info.obj;
    out.last = info.last;
    // The previous settlement is preferred, then the previous close; with neither above zero the
    // base is 0 and no change is computed.
    const float base = info.preSettlement > 0 ? info.preSettlement
                       : info.preClose > 0    ? info.preClose
                                              : 0;
    // Without a quote there is no change to show (not a fall to zero).
    if (base > 0 && info.last > 0) {
        out.change = info.last - base;
        // With a base of 500 and a last price of 505 the change is 5 and the percentage 5 * 100 /
        // 500 = 1.
        out.changePercent = (info.last - base) * 100 / base;
        out.trend = out.change;
    }
    return out;
}

// Returns price, change and percentage in that order, which DrawStatusBarInfo relies on by index.
std::vector<std::wstring> CStatusbar::FormatInfo(const std::string& code,
                                                 const tagStatusBarInfo& info) {
    CDataFormatter* fmt = CDataFormatter::GetInstance();
    // The formatter is a shared instance, so the contract is selected before each set of Format
    // calls.
    fmt->SelectFmtObj(info.obj.empty() ? DefaultObj(code) : info.obj);
    std::string change = fmt->Format("fmt_chg", static_cast<double>(info.change));
    // A zero change formatted as "0.00" becomes "+0.00", while a lone "-" stays as it is. The
    // percentage gets its sign from the format: 1 prints as "+1.00%".
    if (info.change == 0 && change != "-") change = "+" + change;  // the ticker always signs it
    return {TzCfg::UTF8toUNICODE(fmt->Format("fmt_price", static_cast<double>(info.last))),
            TzCfg::UTF8toUNICODE(change), Print("%+.2f%%", info.changePercent)};
}

void CStatusbar::NotifyWizard() {
    CUrlParameter param;
    param.SetString("Status", "show");
    std::string cmd = "wizardWnd?" + param.GetUrlParameter();
    CCmdCenter::getInstance()->SendCmdToWnd(cmd);
}

// Sees the mouse release on the search box before it is dispatched. The box is read-only and
// passes its focus back, so a click on it asks for the wizard window instead of starting an edit.
BOOL CStatusbar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_LBUTTONUP && m_pSearch && pMsg->hwnd &&
        pMsg->hwnd == m_pSearch->GetSafeHwnd()) {
        NotifyWizard();
        return FALSE;  // the release still reaches the box
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Writes the clock text, the connection caption and the icon together. It runs on each timer tick
// and again after a layout; any nonzero argument counts as connected.
void CStatusbar::ChgConnectStatus(int connected) {
    if (!m_pClock || !m_pClock->GetSafeHwnd() || !m_pConnect) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t clock[16];
    std::wcsftime(clock, 16, L"%H:%M:%S", &local);
    m_pClock->SetButtonText(clock);
    m_pConnect->SetButtonText(connected ? L"已连接" : L"已断开");
    m_pConnect->Invalidate();
    // Without the skin's icons the texts still change; only the icon is left out.
    Gdiplus::Image* icon = connected ? m_pImgConnected : m_pImgDisconnected;
    if (icon) {
        CRect rc;
        m_pClock->GetClientRect(&rc);
        // Placed 3 pixels from the right edge and centred vertically: in a clock of 90 by 30 a
        // 16-pixel square icon goes to x = 90 - 16 - 3 = 71 and y = 15 - 8 = 7.
        m_pClock->SetIconImg(icon, 0, rc.Width() - static_cast<int>(icon->GetWidth()) - 3,
                             rc.Height() / 2 - static_cast<int>(icon->GetHeight()) / 2);
    }
    m_pClock->Invalidate();
}

void CStatusbar::OnTimer(UINT_PTR nIDEvent) {
    // A connection status of 0 means connected; other values show as disconnected.
    if (nIDEvent == kTimer) ChgConnectStatus(m_conStatus() == 0 ? 1 : 0);
    CWnd::OnTimer(nIDEvent);
}

LRESULT CStatusbar::OnStatusUpdate(WPARAM wParam, LPARAM) {
    // A wParam of 1 comes from DrawStatusBarInfo when the width of the ticker has changed and asks
    // for a new layout; the posts from Insert carry 0 and only repaint.
    if (wParam == 1) {
        ReSize();
        return 0;
    }
    Invalidate(TRUE);
    return 0;
}

void CStatusbar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    ReSize();
}

// Places the controls from the right edge. At a right edge of 1400 the connection caption takes
// 1355 to 1400, the clock 1265 to 1355, the search field 1140 to 1262, and the news strip ends at
// 1130.
void CStatusbar::ReSize() {
    if (!m_hWnd) return;
    CRect r;
    GetClientRect(&r);
    const int h = r.bottom - r.top;
    if (m_pNews && m_pNews->GetSafeHwnd()) {
        // From 620 to 270 before the right edge, unless the ticker's prices reach further.
        const int left = std::max(620, m_tickerRight);
        // At a right edge of 1400 and a ticker ending before 620 the width is 1400 - 270 - 620 =
        // 510. With that ticker the strip is hidden once the edge is at 990 or less, where 100
        // pixels or fewer remain.
        const int width = r.right - 270 - left;
        if (width <= 100)
            m_pNews->ShowWindow(SW_HIDE);
        else if (!m_pNews->IsWindowVisible())
            m_pNews->ShowWindow(SW_SHOW);
        m_pNews->MoveWindow(left, r.top, width, h, TRUE);
    }
    if (m_pClock && m_pClock->GetSafeHwnd()) m_pClock->MoveWindow(r.right - 135, r.top, 90, h);
    if (m_pConnect && m_pConnect->GetSafeHwnd()) m_pConnect->MoveWindow(r.right - 45, r.top, 45, h);
    if (m_pSearch && m_pSearch->GetSafeHwnd())
        m_pSearch->MoveWindow(r.right - 260, r.top + 5, 122, h - 10);
    // The connection icon stands at the clock's right edge, wherever that now is.
    if (m_pClock && m_pClock->GetSafeHwnd()) ChgConnectStatus(m_conStatus() == 0 ? 1 : 0);
}

// Reports the background as erased because OnPaint covers the whole client area itself; a separate
// erase would flicker.
BOOL CStatusbar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CStatusbar::OnPaint() {
    // Constructed before the empty check so that the update region is validated even when nothing
    // is drawn; otherwise WM_PAINT would keep coming.
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    XXXMS_MEMDC dc(&paint, rc);
    if (m_pImgBack) {
        Gdiplus::Graphics g(dc.GetSafeHdc());
        Gdiplus::ImageAttributes attrs;
        // Mirrored tiling lets the stretched image sample its own pixels at the borders, instead
        // of blending the edges with transparency.
        attrs.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        g.DrawImage(m_pImgBack, Gdiplus::Rect(rc.left, rc.top, rc.Width(), rc.Height()), 0, 0,
                    static_cast<INT>(m_pImgBack->GetWidth()),
                    static_cast<INT>(m_pImgBack->GetHeight()), Gdiplus::UnitPixel, &attrs);
    } else {
        dc.FillSolidRect(&rc, m_bkColor);
    }
    DrawStatusBarInfo(&dc, rc);
}

// Draws name, price, arrow, change and percentage of each contract from left to right, with x as
// the running position. Every step adds the drawn width and a gap, so longer names or prices push
// the rest along.
void CStatusbar::DrawStatusBarInfo(CDC* pDC, const CRect& rc) {
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    LOGFONTW lf = TzCfg().GetFontStyle(static_cast<EmFontStyle>(5));
    Gdiplus::Font font(pDC->GetSafeHdc(), &lf);
    // The box is the measured width: a text never wraps inside it.
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::Color nameColor = TzStyle::getInstance()->GetColor("LST_COLNAME");
    nameColor = Gdiplus::Color(255, nameColor.GetR(), nameColor.GetG(), nameColor.GetB());
    TzCfg cfg;
    const Gdiplus::Color upColor = Opaque(cfg.GetColor("T3"));
    const Gdiplus::Color downColor = Opaque(cfg.GetColor("T2"));
    const float height = static_cast<float>(rc.bottom - rc.top);
    int x = rc.left + 10;
    // The empty layout rectangle leaves the measurement unbounded. The text is then drawn in a box
    // of the measured width and the full strip height, which centres it vertically, and the width
    // is returned to advance x.
    auto draw = [&](const std::wstring& text, const Gdiplus::Color& colour) {
        Gdiplus::RectF box;
        g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                        Gdiplus::RectF(0, 0, 0, 0), &format, &box);
        Gdiplus::SolidBrush brush(colour);
        g.DrawString(
            text.c_str(), static_cast<INT>(text.size()), &font,
            Gdiplus::RectF(static_cast<float>(x), static_cast<float>(rc.top), box.Width, height),
            &format, &brush);
        return box.Width;
    };
    for (const char* code : kCodes) {
        const tagStatusBarInfo info = GetStatusBarInfo(code);
        x = static_cast<int>(x + draw(std::wstring(info.name.GetString()), nameColor) + 3);
        Gdiplus::Color colour = nameColor;
        Gdiplus::Image* arrow = nullptr;
        // A zero trend, which includes a contract without a quote, keeps the name's colour and
        // gets no arrow.
        if (info.trend > 0) {
            colour = upColor;
            arrow = m_pImgUp;
        } else if (info.trend < 0) {
            colour = downColor;
            arrow = m_pImgDown;
        }
        const auto texts = FormatInfo(code, info);
        x = static_cast<int>(x + draw(texts[0], colour));
        if (arrow) {
            const int ih = static_cast<int>(arrow->GetHeight());
            g.DrawImage(arrow, x, (rc.bottom - rc.top - ih) / 2);
            x += static_cast<int>(arrow->GetWidth()) + 3;
        }
        x = static_cast<int>(x + draw(texts[1], colour) + 3);
        x = static_cast<int>(x + draw(texts[2], colour) + 10);
    }
    // The layout is posted so that no control moves in the middle of painting. Storing the new end
    // first means that a repaint with the same texts posts nothing, so painting and layout do not
    // keep triggering each other.
    if (x != m_tickerRight) {
        m_tickerRight = x;
        PostMessage(WM_STATUSBAR_UPDATE, 1, 0);
    }
}
