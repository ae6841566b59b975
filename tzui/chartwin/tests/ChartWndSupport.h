// What the chart windows' tests ask of the recording data source and of a window's key handling.
#pragma once

#include <cstddef>

#include <tzwin/Afx.h>

#include "FakeMarketSource.h"
#include "service.pb.h"

namespace charttest {

// The id of the newest request of a service the window sent; -1 when it sent none.
inline int LastSentId(const FakeMarketSource& fake, tzproto::ServiceType service) {
    for (auto it = fake.sent.rbegin(); it != fake.sent.rend(); ++it)
        if (it->req.service() == service) return it->id;
    return -1;
}

// How many requests of a service the window sent.
inline size_t SentCount(const FakeMarketSource& fake, tzproto::ServiceType service) {
    size_t n = 0;
    for (const auto& s : fake.sent) n += s.req.service() == service;
    return n;
}

// A key press offered to the window's pre-translation, as the message loop offers it; true
// when the window took it.
inline BOOL PreTranslateKey(CWnd* wnd, UINT vk) {
    MSG m{};
    m.hwnd = wnd->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return wnd->PreTranslateMessage(&m);
}

}  // namespace charttest
