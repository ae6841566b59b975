// The neighbours of the trade session and its pages, reached through interfaces so that tests can
// put fakes in their place: the trade client (ITradeSource), the key service's HTTP call and the
// user-facing services (message box, clipboard, clock). The real ones are installed by default.
//
// Threads: the trade client keeps ITradeSource's contract. The key service's call blocks its
// caller. ITraderUi is used on the UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include <tzbase/CString.h>

#include "TraderTexts.h"
#include "trade/ITradeSource.h"

class CWnd;

// The key service's HTTP POST (empty body); 0 when the whole reply was read.
class ITraderKeyHttp {
public:
    virtual ~ITraderKeyHttp() = default;
    virtual int HttpPost(const CString& url, CString& reply) = 0;
};

// Message box, clipboard and clock of the pages (UI thread).
class ITraderUi {
public:
    virtual ~ITraderUi() = default;
    // type 0: OK only; 1: OK and Cancel. Returns the id of the button pressed (1 for OK).
    virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // The same box for a page: modal to the page's own top-level window (the trading window),
    // which takes no input while it runs.
    virtual int MessageBoxFor(CWnd* page, const CString& text, const CString& caption, UINT type) {
        (void)page;
        return MessageBox(text, caption, type);
    }
    // The clipboard's text in CF_TEXT form; false when it cannot be opened or holds none.
    virtual bool ClipboardText(std::string* ansi) = 0;
    virtual tztrader::TradeDate Today() = 0;
    // The information popup with a title and a text (the member notice).
    virtual void ShowInformation(const CString& title, const CString& text) = 0;
};

struct TraderSeams {
    ITradeSource* api = nullptr;
    ITraderKeyHttp* http = nullptr;
    ITraderUi* ui = nullptr;
};

// The seams in use (the real ones unless a test replaced them).
TraderSeams& GetTraderSeams();
// Replaces the seams; a null member puts the real one back. Returns the previous set.
TraderSeams SetTraderSeams(const TraderSeams& seams);
