// The gallery: a small dialog with a GDI+ title, a button, an edit, a combo box and an
// owner-drawn child painting Chinese text and lines. The test writes it to
// <build>/bin/gallery/window_gallery.png and checks pixels.
#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <cstring>
#include <filesystem>

namespace {

const COLORREF kChartBack = RGB(16, 24, 40);
const COLORREF kGridLine = RGB(200, 40, 40);
const COLORREF kTextColour = RGB(255, 255, 255);
const COLORREF kTitleColour = RGB(20, 60, 140);

// The owner-drawn child: a dark panel, a red grid line, a white Chinese caption.
class QuotePanel : public CWnd {
protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kChartBack);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, kGridLine);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(4, rc.Height() - 10);
        dc.LineTo(rc.Width() - 4, rc.Height() - 10);  // the end point is not drawn
        dc.MoveTo(rc.Width() / 2, 4);
        dc.LineTo(rc.Width() / 2, rc.Height() - 14);
        dc.SelectObject(old);
        LOGFONTW lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        wcscpy(lf.lfFaceName, L"Microsoft Yahei");
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kTextColour);
        CRect text(0, 0, rc.Width() / 2, rc.Height() - 14);
        dc.DrawText(L"黄金 买入", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(oldFont);
    }
};

class GalleryDialog : public CDialogEx {
public:
    GalleryDialog() : CDialogEx(1) {}
    CButton ok;
    CEdit edit;
    CComboBox combo;
    QuotePanel panel;

protected:
    BOOL OnInitDialog() override {
        CDialogEx::OnInitDialog();
        SetBackgroundColor(RGB(250, 243, 240));
        ok.Create(L"确定", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(250, 190, 340, 216), this,
                  IDOK);
        edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                    CRect(12, 44, 172, 68), this, 100);
        edit.SetWindowText(L"AU9999 412.50");
        combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                     CRect(184, 44, 340, 200), this, 101);
        combo.AddString(L"上海金 SHAU");
        combo.AddString(L"白银 AG(T+D)");
        combo.SetCurSel(0);
        panel.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(12, 80, 340, 180), this, 102);
        return TRUE;
    }
    void OnPaint() override {
        CPaintDC dc(this);
        Gdiplus::Graphics g(dc.GetSafeHdc());
        Gdiplus::Font font(L"Microsoft Yahei", 18, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(kTitleColour),
                                                 GetGValue(kTitleColour), GetBValue(kTitleColour)));
        g.DrawString(L"行情窗口 Quotes", -1, &font, Gdiplus::PointF(12, 8), &brush);
    }
};

// r at offset o.
CRect At(CPoint o, int x, int y, int cx, int cy) {
    return CRect(o.x + x, o.y + y, o.x + x + cx, o.y + y + cy);
}

class GalleryTest : public tztesting::UiTest {};

TEST_F(GalleryTest, DialogRendersToPngWithItsPartsInPlace) {
    tzwin::DialogTemplate t;
    t.cx = 236;  // 354 x 232 px at 8 pt
    t.cy = 143;
    t.style = WS_POPUP | WS_BORDER | DS_SHELLFONT;
    tzwin::RegisterDialogTemplate("gallery", 1, t);
    tzwin::ResourceScope scope("gallery");
    GalleryDialog dlg;
    tztesting::WindowImage img;
    std::string path = tztesting::GalleryDir() + "window_gallery.png";
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        ASSERT_TRUE(tztesting::RenderWindowToPng(d, path));
        img = tztesting::RenderWindow(d);
        d->EndDialog(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_FALSE(img.IsNull());
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(img.Width(), 354 + 2);
    EXPECT_EQ(img.Height(), 232 + 2);
    const CPoint client(1, 1);  // inside the 1-pixel border
    const COLORREF face = RGB(250, 243, 240);
    // Background of the dialog (CDialogEx colour) away from everything.
    EXPECT_EQ(img.Pixel(client + CPoint(200, 20)), face);
    // The GDI+ title: glyph pixels in the title colour (antialiased: allow a margin).
    EXPECT_GT(img.CountNear(At(client, 12, 8, 150, 26), kTitleColour, 40), 40);
    // The owner-drawn panel: its fill, the horizontal line without its end point, the vertical
    // line, and white Chinese glyphs.
    CPoint panel = client + CPoint(12, 80);
    EXPECT_EQ(img.Pixel(panel + CPoint(2, 2)), kChartBack);
    EXPECT_EQ(img.Pixel(panel + CPoint(100, 100 - 10)), kGridLine);
    EXPECT_EQ(img.Pixel(panel + CPoint(4, 90)), kGridLine);
    EXPECT_EQ(img.Pixel(panel + CPoint(328 - 4, 90)), kChartBack);
    EXPECT_EQ(img.Pixel(panel + CPoint(164, 40)), kGridLine);
    int white = img.CountNear(At(panel, 0, 0, 164, 86), kTextColour, 60);
    EXPECT_GT(white, 60) << "Chinese text has no visible glyphs";
    // The native controls painted something of their own where they are.
    EXPECT_LT(img.CountNear(At(client, 250, 190, 90, 26), face, 0), 90 * 26);
    EXPECT_LT(img.CountNear(At(client, 12, 44, 160, 24), face, 0), 160 * 24);
}

}  // namespace
