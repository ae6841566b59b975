#include "WidgetTestSupport.h"

#include <GridDefs.h>
#include <WidgetMessages.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/WindowImage.h>

#include <QImage>

#include <sstream>

namespace wtest {

struct Shot::Data {
    QImage image;
};

Shot::Shot(CWnd* wnd) : m_data(std::make_unique<Data>()) {
    m_data->image = tztesting::RenderWindow(wnd);
}

Shot::~Shot() = default;

COLORREF Shot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_data->image.width() || y >= m_data->image.height())
        return 0xFFFFFFFF;
    QColor c = m_data->image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

int Shot::Width() const {
    return m_data->image.width();
}

int Shot::Height() const {
    return m_data->image.height();
}

int Shot::CountNear(const CRect& r, COLORREF c, int tolerance) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF p = At(x, y);
            if (p == 0xFFFFFFFF) continue;
            if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance &&
                std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
                std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
                ++n;
        }
    return n;
}

bool SaveGallery(CWnd* wnd, const std::string& name) {
    return tztesting::RenderWindowToPng(wnd, tztesting::GalleryDir() + "widgets_" + name + ".png");
}

void Down(CWnd* wnd, CPoint p) {
    tztesting::MouseDown(wnd, p);
}

void Up(CWnd* wnd, CPoint p) {
    tztesting::MouseUp(wnd, p);
}

void Move(CWnd* wnd, CPoint p) {
    tztesting::MouseMove(wnd, p);
}

void Click(CWnd* wnd, CPoint p) {
    tztesting::Click(wnd, p);
}

void DoubleClick(CWnd* wnd, CPoint p) {
    tztesting::DoubleClick(wnd, p);
}

void Wheel(CWnd* wnd, CPoint p, int delta) {
    tztesting::Wheel(wnd, p, delta);
}

void Leave() {
    tztesting::MouseLeave();
}

namespace {

int QtKey(UINT vk) {
    switch (vk) {
        case VK_RETURN:
            return Qt::Key_Return;
        case VK_ESCAPE:
            return Qt::Key_Escape;
        case VK_TAB:
            return Qt::Key_Tab;
        case VK_BACK:
            return Qt::Key_Backspace;
        case VK_DELETE:
            return Qt::Key_Delete;
        case VK_UP:
            return Qt::Key_Up;
        case VK_DOWN:
            return Qt::Key_Down;
        case VK_LEFT:
            return Qt::Key_Left;
        case VK_RIGHT:
            return Qt::Key_Right;
        case VK_PRIOR:
            return Qt::Key_PageUp;
        case VK_NEXT:
            return Qt::Key_PageDown;
        case VK_HOME:
            return Qt::Key_Home;
        case VK_END:
            return Qt::Key_End;
        default:
            return (int)vk;  // letters and digits share their codes
    }
}

}  // namespace

void Key(UINT vk, bool shift) {
    QString text;
    if (vk == VK_BACK) text = QString(QChar(8));
    if (vk == VK_RETURN) text = QString(QChar(13));
    if (vk == VK_ESCAPE) text = QString(QChar(27));
    if (vk == VK_TAB) text = QString(QChar(9));
    tztesting::PressKey(QtKey(vk), shift ? Qt::ShiftModifier : Qt::NoModifier, text);
}

void Type(const CString& text) {
    tztesting::TypeText(text);
}

void Pump() {
    tztesting::PumpUntilIdle();
}

bool PumpUntil(const std::function<bool()>& cond) {
    return tztesting::PumpUntil(cond);
}

Recorder::Recorder() = default;

Recorder::~Recorder() {
    if (m_hWnd) DestroyWindow();
}

BOOL Recorder::CreateHost(int w, int h, COLORREF backColour) {
    back = backColour;
    if (!CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, 0))
        return FALSE;
    return TRUE;
}

LRESULT Recorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 2100 && message < 2500) {
        Msg m{message, wParam, lParam};
        if (message == SSWM_EDITEX_KEYDOWN && wParam == 8)
            texts.push_back(CString(reinterpret_cast<LPCWSTR>(lParam))), m.lParam = 0;
        if (message == SSWM_SPIN_CHANGE) {
            std::unique_ptr<CString> text = TakePayload<CString>(wParam, 0);
            texts.push_back(text ? *text : CString());
            m.wParam = 0;
        }
        if (message == SSWM_EDITEX_KILLFOCUS) m.wParam = 1;  // a window handle: only "some"
        msgs.push_back(m);
        return answer ? answer(m) : 0;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        int row = -2;
        if (hdr->code == NM_DBLCLK || hdr->code == (UINT)-101)
            row = reinterpret_cast<NM_GRIDVIEW*>(lParam)->iRow;
        msgs.push_back(Msg{WM_NOTIFY, (WPARAM)hdr->code, (LPARAM)row});
        return 0;
    }
    if (message == WM_SYSCOMMAND) msgs.push_back(Msg{message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

void Recorder::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, back);
}

std::string Dump(const std::vector<Msg>& msgs) {
    std::ostringstream out;
    for (const Msg& m : msgs)
        out << "{" << m.message << ", " << (long long)m.wParam << ", " << (long long)m.lParam
            << "} ";
    return out.str();
}

}  // namespace wtest
