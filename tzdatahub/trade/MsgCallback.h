#pragma once

#include <functional>
#include <memory>

#include "base.pb.h"

// The callback of every trade and configuration request: called at most once, with the server's
// reply or with an envelope made on this side whose head carries Error.
using MsgCallback = std::function<void(std::shared_ptr<tzproto::BaseMsg>)>;
