// Helpers for the controls' tests: rendered pixels, gallery pictures, input and a parent window
// that records what its children tell it. Only WidgetTestSupport.cpp talks to the test harness's
// image and input types, so the tests themselves stay free of them.
#pragma once

#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wtest {

// A rendered window: pixel colours as COLORREF.
class Shot {
public:
    explicit Shot(CWnd* wnd);
    ~Shot();
    COLORREF At(int x, int y) const;
    int Width() const;
    int Height() const;
    // Pixels in r whose colour is within tolerance of c on each channel.
    int CountNear(const CRect& r, COLORREF c, int tolerance = 0) const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

// Writes <gallery>/widgets_<name>.png; false on failure.
bool SaveGallery(CWnd* wnd, const std::string& name);

void Down(CWnd* wnd, CPoint p);
void Up(CWnd* wnd, CPoint p);
void Move(CWnd* wnd, CPoint p);
void Click(CWnd* wnd, CPoint p);
void DoubleClick(CWnd* wnd, CPoint p);
void Leave();
void Wheel(CWnd* wnd, CPoint p, int delta);
// A key pressed and released on the focused window (virtual-key code).
void Key(UINT vk);
void Type(const CString& text);
void Pump();
bool PumpUntil(const std::function<bool()>& cond);

// One message a child sent or posted to the recording window.
struct Msg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Msg& o) const {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

// A top-level window that records the private messages (2100-2499), WM_NOTIFY codes (as
// message WM_NOTIFY, wParam the code, lParam the row) and WM_SYSCOMMAND.
class Recorder : public CWnd {
public:
    Recorder();
    ~Recorder() override;
    BOOL CreateHost(int w = 400, int h = 300, COLORREF back = 0xFFFFFF);
    std::vector<Msg> msgs;
    // What a message answers (e.g. 2425 to cancel a paste).
    std::function<LRESULT(const Msg&)> answer;
    // Texts of 2132/8 and 2364 payloads as they arrived.
    std::vector<CString> texts;
    void Clear() {
        msgs.clear();
        texts.clear();
    }
    COLORREF back = 0xFFFFFF;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
};

std::string Dump(const std::vector<Msg>& msgs);

}  // namespace wtest
