/*
 * Turns an envelope into a typed answer by mapping its message id to a protobuf prototype and
 * parsing the body bytes into a new instance of it. Read makes a fresh answer through Assign,
 * while Failure and Make build answers without an envelope. Assign and Clear let one object serve
 * many envelopes: the body object stays allocated between them, and m_hasBody tells whether its
 * content belongs to the current answer. Both change the answer in place, so they may run only
 * while nobody else holds it.
 */
#include "CMarketAnswer.h"

#include <climits>

#include "clientinfo.pb.h"
#include "indicator.pb.h"
#include "loadbalance.pb.h"
#include "msgid.pb.h"
#include "push.pb.h"
#include "quote.pb.h"
#include "service.pb.h"
#include "static.pb.h"
#include "user.pb.h"

namespace {
// The default instance of the body msgId names, null for an id whose body no receiver reads.
const google::protobuf::Message* Prototype(int msgId) {
    // Default instances live as long as the process and there is one per type, so Assign can
    // compare their addresses to tell body kinds apart. A new answer type needs its case here, or
    // its body is skipped.
    switch (msgId) {
        case tzproto::Msg_Response:
            return &tzproto::Response::default_instance();
        case tzproto::Msg_IndiRsp:
            return &tzproto::IndiRsp::default_instance();
        case tzproto::Msg_StaticRsp:
            return &tzproto::StaticRsp::default_instance();
        case tzproto::Msg_UserLoginRsp:
            return &tzproto::UserLoginRsp::default_instance();
        case tzproto::Msg_LbRsp:
            return &tzproto::LbRsp::default_instance();
        case tzproto::Msg_MarketReset:
            return &tzproto::MarketReset::default_instance();
        case tzproto::Msg_ClientInfoSetRsp:
            return &tzproto::ClientInfoSetRsp::default_instance();
        case tzproto::Msg_PushData:
            return &tzproto::PushData::default_instance();
        case tzproto::Msg_PushDataRsp:
            return &tzproto::PushDataRsp::default_instance();
        case tzproto::Msg_PushSubRsp:
            return &tzproto::PushSubRsp::default_instance();
        default:
            return nullptr;
    }
}
}  // namespace

std::unique_ptr<google::protobuf::Message> CMarketAnswer::NewBody(int msgId) {
    const google::protobuf::Message* prototype = Prototype(msgId);
    return std::unique_ptr<google::protobuf::Message>(prototype ? prototype->New() : nullptr);
}

std::shared_ptr<const CMarketAnswer> CMarketAnswer::Read(const tzproto::BaseMsg& msg) {
    auto answer = std::make_shared<CMarketAnswer>();
    answer->Assign(msg);
    return answer;
}

std::shared_ptr<const CMarketAnswer> CMarketAnswer::Failure(int64_t code, const char* text) {
    auto answer = std::make_shared<CMarketAnswer>();
    answer->m_msgId = tzproto::Msg_Response;
    // The flag alone does not make a failure: with a code of 0, IsFailure() would still be false.
    answer->m_hasError = true;
    answer->m_error.set_code(code);
    if (text) answer->m_error.set_message(text);
    return answer;
}

bool CMarketAnswer::ReadsBody(int msgId) {
    return Prototype(msgId) != nullptr;
}

std::shared_ptr<const CMarketAnswer> CMarketAnswer::Make(
    tzproto::EnumMsgID msgId, std::unique_ptr<google::protobuf::Message> body,
    const tzproto::BaseError* error) {
    auto answer = std::make_shared<CMarketAnswer>();
    answer->m_msgId = msgId;
    answer->m_hasError = error != nullptr;
    if (error) answer->m_error = *error;
    answer->m_hasBody = body != nullptr;
    // Both flags are taken before the move below, which leaves body null.
    answer->m_complete = body && body->IsInitialized();
    answer->m_body = std::move(body);
    // The kind comes from msgId and not from body, so the caller has to pass the message that
    // msgId names.
    answer->m_bodyKind = Prototype(msgId);
    return answer;
}

bool CMarketAnswer::Assign(const tzproto::BaseMsg& msg) {
    if (m_hasError) m_error.Clear();
    // Reset first, so that each early return below reports false and hides a body left from the
    // previous answer.
    m_complete = m_hasBody = false;
    m_msgId = msg.head().msgid();
    m_hasError = msg.head().has_error();
    if (m_hasError) m_error = msg.head().error();
    const google::protobuf::Message* prototype = Prototype(m_msgId);
    if (!prototype) return m_complete;
    // The body kept from the last answer is read into again when it is of the same kind.
    if (!m_body || m_bodyKind != prototype) {
        m_body.reset(prototype->New());
        m_bodyKind = prototype;
    }
    const std::string& bytes = msg.body().msgdata();
    // The parser takes its length as an int, so a larger size could not be passed on correctly.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return m_complete;
    // Read as far as the bytes are well formed; whole when no required field is missing.
    m_hasBody = m_body->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()));
    // Malformed bytes leave no body, and fields read before the fault are cleared. A missing
    // required field alone is milder: the body stays readable through Body(), but Whole() gives
    // null.
    if (!m_hasBody) {
        m_body->Clear();
        return m_complete;
    }
    m_complete = m_body->IsInitialized();
    return m_complete;
}

void CMarketAnswer::Clear() {
    m_msgId = 0;
    if (m_hasError) m_error.Clear();
    m_hasError = m_complete = false;
    // Protobuf's Clear keeps memory for reuse, and m_body and m_bodyKind stay set so that the next
    // Assign can read into the same object.
    if (m_hasBody) m_body->Clear();
    m_hasBody = false;
}
