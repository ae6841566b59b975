// CTitleWnd: the title bar of the main window: back button, product name, the price being
// followed, the user (a press runs the user login), the trade login, the warning menu (list and
// settings), customer service, the system menu (version check, exit settings, exit) and the
// window buttons. It takes commands as "titleWnd":
//   Wnd=tradeLoginWnd&Status=Open   opens the trade login
//   FollowPrice=<price>&FollowVariety=<variety>  (ANSI texts) shows the price being followed
//   login=login                     shows the user again (after a login)
//   Event=QuoteLoginEvent           the same, sent by the login window after every login
// The window buttons show the skin's window images (img0.json "window": minimise, maximise and
// close with their hover and pressed images; restore "img0/window/ui_kit_03.png" with "normalhight"
// for hover and press) at the images' size, centred in the bar's height; the maximise button shows
// the restore image while the main window is maximised. Without the skin they keep text glyphs.
// WM_TITLE_CUSTOMERSERVICE (2045) opens the customer-service page. The back button sends
// WM_TITLE_GOBACK (2044) to the parent and steps back itself when the answer is 0. Notification
// 13 (trade login done) and 14 (trading window gone) switch the trade button.
//
// What lies in other parts of the program (the trade session's login, the version check, the
// exit settings, the customer-service page) is reached through TitleActions, which the program
// gives the bar when it makes it (SetActions); an action left empty does nothing. The user login
// and the warning windows are the main dialog's, asked for through the command centre
// ("tztermDlg").
//
// Threads: the UI thread; a "titleWnd" command sent from another thread is run on it, the sender
// waiting. Ownership: the bar owns its buttons and holds the skin's images until WM_DESTROY.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tzwin/Afx.h>
#include <tzwin/Gdiplus.h>

#include "TzBarColors.h"
#include "CTzCmdTarget.h"

class CTZButton;

struct TitleActions {
    std::function<void()> tradeLogin;
    std::function<void()> customerService;
    std::function<void()> checkVersion;
    // Runs the exit settings; IDCANCEL stops the close.
    std::function<int()> exitSettings;
};

class CTitleWnd : public CWnd, public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    enum EmButton {
        BTN_BACK = 0,
        BTN_USER,
        BTN_TRADE,
        BTN_WARNING,
        BTN_SERVICE,
        BTN_MENU,
        BTN_MIN,
        BTN_MAX,
        BTN_CLOSE,
    };
    enum { kHeight = 40, kFirstButtonId = 1100 };
    // Items of the system menu and of the warning menu.
    enum : UINT {
        ID_CHECK_VERSION = 1,
        ID_EXIT_SETTINGS,
        ID_EXIT,
        ID_WARNING_LIST,
        ID_WARNING_SET,
    };

    CTitleWnd();
    ~CTitleWnd() override;

    void SetActions(const TitleActions& actions) { m_actions = actions; }
    // The button's cell in client coordinates (before WM_CREATE: empty).
    CRect GetButtonRect(EmButton button);
    // The button control (CTZButton, its index = EmButton), null before WM_CREATE.
    CTZButton* GetButton(EmButton button) const;
    CString GetButtonText(EmButton button);
    const CString& GetUserText() const { return m_user; }
    const CString& GetFollowText() const { return m_follow; }
    // What a click on the button does.
    void Press(EmButton button);
    // Whether the maximise button shows the restore image (the main window is maximised).
    bool ShowsRestore() const { return m_showsRestore; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnCustomerService(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    bool OnTradeLoginChanged(int id);

private:
    bool OnCommand(const std::string& params);
    void Layout();
    void ReadUser();
    void Close();
    // Shows a menu under the button and carries out the item chosen.
    void RunMenu(EmButton button);
    CWnd* MainWindow();
    void LoadWindowImages();
    // The row of m_winImages of a window button (minimise, maximise, close).
    static int ImagesOf(EmButton button);
    // The maximise button's images after the main window's state.
    void UpdateMaxButton();

    std::vector<CString> m_texts;
    std::vector<CRect> m_rects;
    std::vector<std::unique_ptr<CTZButton>> m_buttons;
    CFont m_font;
    CFont m_titleFont;
    TzBarColors m_colors;
    CString m_user;
    CString m_follow;
    bool m_registered = false;
    TitleActions m_actions;
    // Cache references, given back in OnDestroy: normal, hover, pressed of each window image.
    enum { IMG_MIN, IMG_MAX, IMG_RESTORE, IMG_CLOSE, IMG_COUNT };
    Gdiplus::Image* m_winImages[IMG_COUNT][3] = {};
    bool m_showsRestore = false;
};
