#pragma once

#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "base.pb.h"
#include "config.pb.h"
#include "proto/ReplyStatus.h"

namespace tzproto {

// Reading the replies of the configuration server.
class ConfigReply {
public:
    // Reads a reply in the order the readers keep: the envelope's error code, the message id,
    // the body, the head's result. A reply whose body does not parse, that has no head, or whose
    // HRspCode is absent (also when the server sent a value outside HRspCodeEnum) is Unreadable,
    // never a success. Missing required records do not make it unreadable.
    static ReplyStatus Read(const BaseMsg& msg, int expectedId, google::protobuf::Message& reply);

    // True when the envelope's head carries a non-zero error code.
    static bool HasEnvelopeError(const BaseMsg& msg);
    // The head (field 1, named Head or head) of a configuration reply, nullptr when absent.
    static const RspConfigHead* HeadOf(const google::protobuf::Message& reply);
    // SUCCESS in a present HRspCode; an absent code is not a success.
    static bool Succeeded(const RspConfigHead& head);

    // The records of an active-contract reply whose isActive is true, in the reply's order.
    static std::vector<const TradeRspActiveContractCodeGet_RspActiveContractCodeGet*>
    ActiveContracts(const TradeRspActiveContractCodeGet& reply);
    // The contract key of an active contract: ContractCode, "." and ContractMechanismCode.
    static std::string ContractKey(const TradeRspActiveContractCodeGet_RspActiveContractCodeGet& r);
    // The name of a favourite: contractCode, "." and marketCode.
    static std::string FavouriteKey(const CommonOptionalShare& share);
    // Price decimals from the minimum price change: 3 below 0.01, 2 below 0.1, 1 below 1, else 0.
    static int PriceDecimals(double minPrice);
};

}  // namespace tzproto
