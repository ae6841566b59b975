/*
 * Gives widget tests a way to drive a window, look at what it painted and see what its children
 * report. Input helpers forward to the harness and Pump lets the resulting messages run. A Shot
 * then freezes the window's pixels at construction, so a later repaint needs a new Shot. A
 * Recorder acts as the parent window: its WindowProc turns incoming messages into plain Msg values
 * that tests compare with == or print with Dump.
 */
#include "WidgetTestSupport.h"

#include <GridDefs.h>
#include <WidgetMessages.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/WindowImage.h>

#include <tzwin/Gdiplus.h>

#include <filesystem>
#include <sstream>
#include <type_traits>

#include <unistd.h>

namespace wtest {

// The window is rendered through the harness's PNG writer and read back with GDI+, so the tests
// need nothing of the harness's own image type.
struct Shot::Data {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    int width = 0, height = 0;
};

// If rendering or loading fails, nothing is thrown: the bitmap stays null and the size 0 by 0, so
// a test can detect failure through Width() or Height().
Shot::Shot(CWnd* wnd) : m_data(std::make_unique<Data>()) {
    static int counter = 0;
    // Test programs run side by side: the process id keeps their files apart.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tzwidgets_shot_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".png");
    if (tztesting::RenderWindowToPng(wnd, path.string())) {
        m_data->bitmap.reset(Gdiplus::Bitmap::FromFile(path.wstring().c_str()));
        if (m_data->bitmap) {
            m_data->width = (int)m_data->bitmap->GetWidth();
            m_data->height = (int)m_data->bitmap->GetHeight();
        }
    }
    // The error_code overload does not throw, so a file that was never written or can't be removed
    // doesn't end the test.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Defaulted here rather than in the header because unique_ptr can only delete Data where the type
// is complete.
Shot::~Shot() = default;

// Returns 0xFFFFFFFF when there is no pixel to read. No real colour can equal it, since RGB()
// leaves the top byte zero and white is 0x00FFFFFF.
COLORREF Shot::At(int x, int y) const {
    if (!m_data->bitmap || x < 0 || y < 0 || x >= m_data->width || y >= m_data->height)
        return 0xFFFFFFFF;
    Gdiplus::Color c;
    m_data->bitmap->GetPixel(x, y, &c);
    return RGB(c.GetRed(), c.GetGreen(), c.GetBlue());
}

int Shot::Width() const {
    return m_data->width;
}

int Shot::Height() const {
    return m_data->height;
}

// Right and bottom are exclusive, so a 10 by 5 rectangle visits 50 pixels. With c = RGB(250,0,0),
// a pixel RGB(245,3,0) counts at tolerance 5 but not at 4.
int Shot::CountNear(const CRect& r, COLORREF c, int tolerance) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF p = At(x, y);
            // Without this skip, positions outside the image would split into 255,255,255 and be
            // counted as white.
            if (p == 0xFFFFFFFF) continue;
            if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance &&
                std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
                std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
                ++n;
        }
    return n;
}

bool SaveGallery(CWnd* wnd, const std::string& name) {
    // No separator is added here, so GalleryDir() has to end with one.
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

// The harness takes virtual-key codes, or (in its older form) the toolkit's key numbers.
constexpr bool kHarnessTakesVirtualKeys =
    std::is_same_v<decltype(&tztesting::PressKey), void (*)(UINT, unsigned, const CString&)>;

// A key without a case passes through unchanged, so one whose toolkit number differs needs its own
// case. VK_LEFT, for example, becomes 0x01000012.
unsigned ToolkitKey(UINT vk) {
    switch (vk) {
        case VK_ESCAPE:
            return 0x01000000;
        case VK_TAB:
            return 0x01000001;
        case VK_BACK:
            return 0x01000003;
        case VK_RETURN:
            return 0x01000004;
        case VK_DELETE:
            return 0x01000007;
        case VK_HOME:
            return 0x01000010;
        case VK_END:
            return 0x01000011;
        case VK_LEFT:
            return 0x01000012;
        case VK_UP:
            return 0x01000013;
        case VK_RIGHT:
            return 0x01000014;
        case VK_DOWN:
            return 0x01000015;
        case VK_PRIOR:
            return 0x01000016;
        case VK_NEXT:
            return 0x01000017;
        default:
            return vk;  // letters and digits share their codes
    }
}

}  // namespace

void Key(UINT vk) {
    tztesting::PressKey(kHarnessTakesVirtualKeys ? vk : ToolkitKey(vk));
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
    // Destroying the window here, while the members still exist, lets messages sent during
    // destruction still reach this class's WindowProc. In the base destructor the override would
    // no longer be called.
    if (m_hWnd) DestroyWindow();
}

BOOL Recorder::CreateHost(int w, int h, COLORREF backColour) {
    // Set before CreateEx because the window is created visible and may paint at once.
    back = backColour;
    if (!CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, 0))
        return FALSE;
    return TRUE;
}

// Pointers are replaced by fixed values before recording, so a Msg never keeps an address that may
// be stale and tests can compare against constants.
LRESULT Recorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 2100 && message < 2500) {
        Msg m{message, wParam, lParam};
        if (message == SSWM_EDITEX_KEYDOWN && wParam == 8)
            texts.push_back(CString(reinterpret_cast<LPCWSTR>(lParam))), m.lParam = 0;
        if (message == SSWM_SPIN_CHANGE) {
            // The unique_ptr owns the payload and frees it at the end of this block, hence the
            // zeroed wParam. A null payload still adds an empty string, keeping one text per spin
            // message.
            std::unique_ptr<CString> text = TakePayload<CString>(wParam, 0);
            texts.push_back(text ? *text : CString());
            m.wParam = 0;
        }
        if (message == SSWM_EDITEX_KILLFOCUS) m.wParam = 1;  // a window handle: only "some"
        // Recorded before answer runs, so the callback already finds this message in msgs. It
        // receives the adjusted copy, not the raw parameters.
        msgs.push_back(m);
        return answer ? answer(m) : 0;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // -2 stands for "row not read": only the two codes below are treated as carrying an
        // NM_GRIDVIEW, and casting a plain NMHDR would read past its end.
        int row = -2;
        if (hdr->code == NM_DBLCLK || hdr->code == (UINT)-101)
            row = reinterpret_cast<NM_GRIDVIEW*>(lParam)->iRow;
        // The code is unsigned, so where WPARAM is 64 bits wide NM_DBLCLK is stored as 4294967293,
        // not as a sign-extended -3.
        msgs.push_back(Msg{WM_NOTIFY, (WPARAM)hdr->code, (LPARAM)row});
        return 0;
    }
    // Unlike the messages above, this one is recorded and still gets its default handling.
    if (message == WM_SYSCOMMAND) msgs.push_back(Msg{message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

void Recorder::OnPaint() {
    // Needed even for a plain fill: CPaintDC validates the update region, without which WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, back);
}

// Values print as signed numbers, so an unread row shows as -2. One message gives "{2364, 0, 0} "
// with a trailing space, and an empty list gives an empty string.
std::string Dump(const std::vector<Msg>& msgs) {
    std::ostringstream out;
    for (const Msg& m : msgs)
        out << "{" << m.message << ", " << (long long)m.wParam << ", " << (long long)m.lParam
            << "} ";
    return out.str();
}

}  // namespace wtest
