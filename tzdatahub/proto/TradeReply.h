#pragma once

#include <cstdint>
#include <string>

#include <google/protobuf/message.h>
#include <google/protobuf/repeated_field.h>

#include "base.pb.h"
#include "trade.pb.h"
#include "proto/ReplyStatus.h"

namespace tzproto {

// Reading the replies of the trade server into the values the trading windows show.
class TradeReply {
public:
    // Reads a reply in the order every reader keeps: the envelope's error, the message id, the
    // body, the head. A body that lacks a required record is still read (a refusal carries its
    // text in the head), but bytes that do not parse and a reply without its head or without
    // HRspCode are Unreadable: they are never taken for success.
    static ReplyStatus Read(const BaseMsg& msg, int expectedId, google::protobuf::Message& reply);

    // True when the envelope's head carries an error code or an error text.
    static bool HasEnvelopeError(const BaseMsg& msg);
    // The head (field 1) of a trade reply, nullptr when the reply has none.
    static const RspHead* HeadOf(const google::protobuf::Message& reply);
    // 0 in a present HRspCode is success; any other value, or none, is not.
    static bool Succeeded(const RspHead& head);

    struct OrderOutcome {
        ReplyStatus status = ReplyStatus::Unreadable;
        bool placed = false;
        // Neither placed nor refused can be told: a reply that cannot be read, one under another
        // id, or an acceptance without the order's number. Never a failure: the orders must be
        // queried to know.
        bool unknown = false;
        std::string text;          // what the order board shows (UTF-8)
        std::string localOrderNo;  // set only when the reply names the new order
    };
    // The outcome of an order reply (108). Only a readable reply with HRspCode 0 that names the
    // new order is placed.
    static OrderOutcome ReadOrder(const BaseMsg& msg);

    // What the fund-password window shows for its reply (106): success only for a readable
    // reply with HRspCode 0.
    static const char* FundPasswordText(ReplyStatus status);

    // The risk degree as the trading window keeps it: the value of RiskDegree times 10000,
    // truncated. Only the last record of a successful reply counts; false when there is none or
    // its text is not a number.
    static bool RiskDegreeScaled(const TradeRspRiskQuery& reply, int64_t& scaled);
    // RiskDegree text times 10000, truncated toward zero, computed on the decimal digits.
    static bool ScaleRiskDegree(const std::string& text, int64_t& scaled);

    // The last element of a list, nullptr when the list is empty.
    template <class T>
    static const T* LastOf(const google::protobuf::RepeatedPtrField<T>& list) {
        return list.empty() ? nullptr : &list.Get(list.size() - 1);
    }
    // The element at index, nullptr when the list is shorter.
    template <class T>
    static const T* At(const google::protobuf::RepeatedPtrField<T>& list, int index) {
        return index >= 0 && index < list.size() ? &list.Get(index) : nullptr;
    }

    // The 64-bit serial that a request's serial text stands for: the number written by its last
    // 16 characters; 0 when they are not all digits.
    static uint64_t SerialOfSerialText(const std::string& serialText);

    static constexpr const char* kOrderPlacedText = "委托下单成功!";
    static constexpr const char* kOrderFailedText = "委托下单失败，";
    static constexpr const char* kUnreadableReplyText = "应答无法读取";
    static constexpr const char* kOrderUnknownText = "委托结果未知，";
    static constexpr const char* kNoOrderNumberText = "应答中没有委托号";
    static constexpr const char* kFundPwdChangedText = "密码修改成功!";
    static constexpr const char* kFundPwdFailedText = "密码修改失败，请确认原密码!";
};

}  // namespace tzproto
