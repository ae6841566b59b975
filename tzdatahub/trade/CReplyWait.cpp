/*
 * Passes one reply from the thread that runs the callback to the thread blocked in Wait.
 */
#include "trade/CReplyWait.h"

#include <chrono>

CReplyWait::CReplyWait() : m_state(std::make_shared<State>()) {}

MsgCallback CReplyWait::Callback() {
    // Captures the shared state instead of this, so a reply that comes late still has a place to
    // land.
    auto st = m_state;
    return [st](std::shared_ptr<tzproto::BaseMsg> m) {
        std::lock_guard<std::mutex> g(st->lock);
        st->msg = std::move(m);
        st->cv.notify_all();
    };
}

std::shared_ptr<tzproto::BaseMsg> CReplyWait::Wait(int ms) {
    std::unique_lock<std::mutex> g(m_state->lock);
    // Testing the message also catches a reply stored before Wait began.
    auto ready = [this] { return m_state->msg != nullptr; };
    if (ms < 0)
        m_state->cv.wait(g, ready);
    else
        m_state->cv.wait_for(g, std::chrono::milliseconds(ms), ready);
    return m_state->msg;
}
