// Waits on the caller's thread for the one reply of a trade or configuration request.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "trade/MsgCallback.h"

class CReplyWait {
public:
    CReplyWait();
    // The callback to give the request; it may outlive this object.
    MsgCallback Callback();
    // The reply, or null when none came within ms (a negative ms waits without a limit).
    std::shared_ptr<tzproto::BaseMsg> Wait(int ms = -1);

private:
    struct State {
        std::mutex lock;
        std::condition_variable cv;
        std::shared_ptr<tzproto::BaseMsg> msg;
    };
    std::shared_ptr<State> m_state;
};
