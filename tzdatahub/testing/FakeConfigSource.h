// A configuration source for the tests of the UI data store and the trade windows: records every
// request under its name (the method's, without its TradeReq or Cfg prefix: "BaseConfigSet",
// "GoldPriceWarningDeleteAll", "OptionalShareGet", ...; "SetQuoteUser" for the user) and answers
// when the test says, from a thread of its own as the client's reply worker does.
//
// Two ways to answer. Deliver plays an answer to a waiting request once, as the client does; a
// request answered or forgotten by DelCallback gets nothing more. Answer plays the request's
// callback as it was sent, answered or forgotten or not: the late or repeated answer.
//
// Threads: requests from any thread; answers from the test's threads, each on a thread started
// for it and joined before the call returns. Everything is read under the lock.
// Ownership: keeps every callback it was given until it is destroyed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "base.pb.h"
#include "trade/IConfigSource.h"

class FakeConfigSource : public IConfigSource {
public:
    struct Call {
        std::string name;
        uint64_t serial = 0;
        // The scalar arguments: the six switches of BaseConfigSet as "101010", "code|idNum" of
        // GoldPriceWarningDelete.
        std::string text;
        // The records of a list request, serialised.
        std::vector<std::string> records;
        std::vector<CfgApiBrackets> autoBrackets;  // BracketsSet
        std::string userId, token;  // SetQuoteUser, BracketsOrderSet, BracketsOrderGet

        // The records parsed as T.
        template <class T>
        std::vector<T> Records() const {
            std::vector<T> out(records.size());
            for (size_t i = 0; i < records.size(); ++i) out[i].ParsePartialFromString(records[i]);
            return out;
        }
    };

    // The requests so far, of one name or all.
    std::vector<Call> Calls(const std::string& name = "");
    std::vector<std::string> Names();
    // The last request of that name; serial 0 when none.
    Call Last(const std::string& name);
    // Forgets the requests so far; their callbacks stay.
    void Clear();
    // The callback a request was sent with; empty when none.
    MsgCallback CallbackOf(uint64_t serial);
    // The requests whose answer has not come yet and that were not forgotten.
    size_t Waiting();

    // Answers a waiting request with answer; false when it was answered or forgotten.
    bool Deliver(uint64_t serial, std::shared_ptr<tzproto::BaseMsg> answer);
    bool DeliverLast(const std::string& name, std::shared_ptr<tzproto::BaseMsg> answer);
    // Plays request serial's callback with an envelope of msgId and body (and an error in the
    // head when errorCode is not 0), whatever became of the request.
    void Answer(uint64_t serial, int msgId, const google::protobuf::Message* body,
                int errorCode = 0, const std::string& errorText = "");

    // The answer envelope for request serial.
    static std::shared_ptr<tzproto::BaseMsg> Envelope(uint64_t serial, int msgId,
                                                      const google::protobuf::Message* body,
                                                      int errorCode = 0,
                                                      const std::string& errorText = "");
    // Runs cb with msg on a thread of its own; nothing when cb is empty.
    static void Play(const MsgCallback& cb, std::shared_ptr<tzproto::BaseMsg> msg);

    void SetQuoteUser(const std::string& userId, const std::string& token) override;
    bool DelCallback(uint64_t serial) override;

    uint64_t TradeReqBaseConfigSet(bool isShowFundsColumn, bool isOrdersConfirm,
                                   bool isFastPcFsConfirm, bool isOrderRemoveConfirm,
                                   bool isOrderAllRemoveConfirm, bool isAutoBrackets,
                                   MsgCallback cb) override;
    uint64_t TradeReqBaseConfigGet(MsgCallback cb) override;

    uint64_t TradeReqGoldPriceWarningSet(const std::vector<WarningRecord>& list,
                                         MsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningGet(MsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningDelete(const std::string& contractCode,
                                            const std::string& idNum, MsgCallback cb) override;
    uint64_t TradeReqGoldPriceWarningDeleteAll(const std::vector<WarningDelete>& list,
                                               MsgCallback cb) override;
    uint64_t TradeReqWarningResultGet(MsgCallback cb) override;
    uint64_t TradeReqWarningResultClearAll(MsgCallback cb) override;

    uint64_t TradeReqBracketsOrderSet(const std::string& userId, const std::string& token,
                                      const std::vector<BracketRecord>& list,
                                      MsgCallback cb) override;
    uint64_t TradeReqBracketsOrderGet(const std::string& userId, const std::string& token,
                                      MsgCallback cb) override;
    uint64_t TradeReqBracketsGet(MsgCallback cb) override;
    uint64_t TradeReqBracketsSet(const std::vector<CfgApiBrackets>& list, MsgCallback cb) override;

    uint64_t TradeReqActiveContractCodeGet(MsgCallback cb) override;

    uint64_t CfgOptionalShareSet(const std::vector<tzproto::CommonOptionalShare>& list,
                                 MsgCallback cb) override;
    uint64_t CfgOptionalShareGet(MsgCallback cb) override;
    uint64_t CfgOptionalShareDelete(const std::vector<tzproto::CommonOptionalShare>& list,
                                    MsgCallback cb) override;

private:
    template <class T>
    static std::vector<std::string> Serialise(const std::vector<T>& list) {
        std::vector<std::string> out;
        for (const T& r : list) out.push_back(r.SerializePartialAsString());
        return out;
    }
    // Records call under the next serial and keeps cb; the serial.
    uint64_t Record(Call call, MsgCallback cb);

    std::mutex m_lock;
    uint64_t m_serial = 100;
    std::vector<Call> m_calls;
    std::map<uint64_t, MsgCallback> m_callbacks;
    std::set<uint64_t> m_waiting;
};
