// One answer of the market side, read once: the envelope's message id and error, and its body as
// the message that id names (a tzproto::Response, PushData, IndiRsp, UserLoginRsp, ...).
//
// Threads: made on one thread and never changed once shared; any number of threads may read it
// at once.
// Ownership: owns its body; whoever keeps the shared pointer keeps the answer and its body (a
// part of it is kept with the aliasing constructor of shared_ptr). Listeners that need to change
// something copy it.
#pragma once

#include <cstdint>
#include <memory>

#include <google/protobuf/message.h>

#include "base.pb.h"

class CMarketAnswer {
public:
    CMarketAnswer() = default;
    CMarketAnswer(const CMarketAnswer&) = delete;
    CMarketAnswer& operator=(const CMarketAnswer&) = delete;

    // The answer an envelope carries: its body read whole when it can be, else read as far as
    // its fields are well formed (a failed answer needs no complete body), else none. An
    // envelope without a body reads as one with no bytes in it.
    static std::shared_ptr<const CMarketAnswer> Read(const tzproto::BaseMsg& msg);
    // The answer made on this side for a request that failed here: Msg_Response, an Error with
    // the code (and the text when given) and no body.
    static std::shared_ptr<const CMarketAnswer> Failure(int64_t code, const char* text = nullptr);
    // An answer made on this side, with the head's Error when error is given.
    static std::shared_ptr<const CMarketAnswer> Make(
        tzproto::EnumMsgID msgId, std::unique_ptr<google::protobuf::Message> body,
        const tzproto::BaseError* error = nullptr);

    // The message of the envelope's body for msgId; null for an id whose body no receiver
    // reads.
    static std::unique_ptr<google::protobuf::Message> NewBody(int msgId);
    static bool ReadsBody(int msgId);

    int MsgId() const { return m_msgId; }
    bool HasError() const { return m_hasError; }
    // The head's Error; an empty one when it had none.
    const tzproto::BaseError& Error() const { return m_error; }
    // A failed request: the head holds an Error whose Code is not 0.
    bool IsFailure() const { return m_hasError && m_error.code() != 0; }
    // The body read every required field.
    bool Complete() const { return m_complete; }
    bool HasBody() const { return m_hasBody; }

    // The body when it is a T, whole or not; null otherwise.
    template <class T>
    const T* Body() const {
        return m_hasBody ? dynamic_cast<const T*>(m_body.get()) : nullptr;
    }
    // The body when it is a T read whole; null otherwise.
    template <class T>
    const T* Whole() const {
        return m_complete ? Body<T>() : nullptr;
    }

    // Before the answer is shared: reads the envelope into this one, keeping what its body
    // allocated when the message id names the same kind. Returns Complete().
    bool Assign(const tzproto::BaseMsg& msg);
    // Before the answer is shared: the body, to be changed; null when it has none.
    google::protobuf::Message* MutableBody() { return m_hasBody ? m_body.get() : nullptr; }
    // Forgets the answer, keeping what the body allocated.
    void Clear();

private:
    int m_msgId = 0;
    bool m_hasError = false;
    bool m_complete = false;
    bool m_hasBody = false;  // m_body holds this answer's body (else it is kept for the next)
    tzproto::BaseError m_error;
    std::unique_ptr<google::protobuf::Message> m_body;
    const google::protobuf::Message* m_bodyKind = nullptr;  // the prototype m_body was made of
};

using MarketAnswerPtr = std::shared_ptr<const CMarketAnswer>;
