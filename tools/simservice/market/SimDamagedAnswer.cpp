/*
 * Builds answers that are broken in one chosen way, for trying out how a client copes. Make wraps
 * the inner message in a sound envelope first, and the branch for the kind then alters a single
 * aspect of it. The result is a message body without a length prefix, so sent as a normal frame
 * its length still matches. Serialisation is the partial form throughout, because it does not
 * insist on required fields and several kinds leave some out on purpose.
 */
#include "SimDamagedAnswer.h"

#include <memory>
#include <random>

#include <google/protobuf/unknown_field_set.h>

#include "base.pb.h"
#include "msgid.pb.h"

namespace {
tzproto::BaseMsg Envelope(uint64_t reqId, const std::string& data,
                          int msgId = tzproto::Msg_Response) {
    tzproto::BaseMsg msg;
    msg.mutable_head()->set_reqid(reqId);
    msg.mutable_head()->set_msgid(static_cast<tzproto::EnumMsgID>(msgId));
    msg.mutable_body()->set_msgdata(data);
    return msg;
}

// Eight random bytes that do not parse as a complete message of the answer's type.
std::string RandomBytesFor(const google::protobuf::Message& inner) {
    // The fixed seed makes the bytes the same on every run for a given message type.
    std::mt19937 gen(24);
    // New gives an empty message of the same concrete type, so the test below suits whatever
    // answer is being damaged.
    std::unique_ptr<google::protobuf::Message> probe(inner.New());
    for (;;) {
        std::string bytes;
        for (int i = 0; i < 8; ++i) bytes += static_cast<char>(gen() & 0xff);
        probe->Clear();
        // Bytes qualify when they are malformed or when they parse but lack a required field;
        // otherwise eight more are drawn.
        if (!probe->ParsePartialFromString(bytes) || !probe->IsInitialized()) return bytes;
    }
}
}  // namespace

// Kept by hand: a new kind needs an entry here as well as a case in Name and in Make. The list is
// built on the first call and then shared by reference.
const std::vector<SimDamagedAnswer::Kind>& SimDamagedAnswer::AllKinds() {
    static const std::vector<Kind> all = {
        Kind::CutResponse,
        Kind::RandomBytes,
        Kind::NoBody,
        Kind::NoResultService,
        Kind::NoObj,
        Kind::DeepGroups,
        Kind::ErrorWithoutCode,
        Kind::ExtensionWithoutKey,
        Kind::ExtensionWithoutValue,
        Kind::WideRequestId,
        Kind::UnknownMsgId,
    };
    return all;
}

const char* SimDamagedAnswer::Name(Kind kind) {
    switch (kind) {
        case Kind::CutResponse:
            return "cut Response";
        case Kind::RandomBytes:
            return "random bytes";
        case Kind::NoBody:
            return "no body";
        case Kind::NoResultService:
            return "Response without Result and Service";
        case Kind::NoObj:
            return "QuoteData without Obj";
        case Kind::DeepGroups:
            return "unknown groups 1000 deep";
        case Kind::ErrorWithoutCode:
            return "Error without Code";
        case Kind::ExtensionWithoutKey:
            return "extension pair without Key";
        case Kind::ExtensionWithoutValue:
            return "extension pair without Value";
        case Kind::WideRequestId:
            return "request id + 2^32";
        case Kind::UnknownMsgId:
            return "message id 65535";
    }
    // Reached only for a value outside the enumeration, such as one cast from an unrelated
    // integer.
    return "?";
}

// The undamaged counterpart of Make, in the same envelope, for comparison with the damaged forms.
std::string SimDamagedAnswer::Valid(uint64_t reqId, const tzproto::Response& rsp) {
    return Envelope(reqId, rsp.SerializePartialAsString()).SerializePartialAsString();
}

std::string SimDamagedAnswer::Make(Kind kind, uint64_t reqId, const tzproto::Response& rsp) {
    return Make(kind, reqId, tzproto::Msg_Response, rsp);
}

std::string SimDamagedAnswer::Make(Kind kind, uint64_t reqId, int msgId,
                                   const google::protobuf::Message& inner) {
    std::string data = inner.SerializePartialAsString();
    tzproto::BaseMsg msg = Envelope(reqId, data, msgId);
    // Null when the inner message is not a Response, for instance a load-balance answer. The two
    // kinds that edit Response fields then leave the envelope intact.
    const auto* rsp = dynamic_cast<const tzproto::Response*>(&inner);
    switch (kind) {
        case Kind::CutResponse:
            // Ten bytes of data keep their first six; data of four bytes or fewer becomes empty.
            msg.mutable_body()->set_msgdata(data.substr(0, data.size() > 4 ? data.size() - 4 : 0));
            break;
        case Kind::RandomBytes:
            msg.mutable_body()->set_msgdata(RandomBytesFor(inner));
            break;
        case Kind::NoBody:
            msg.clear_body();
            break;
        case Kind::NoResultService: {
            if (!rsp) break;
            // Edits a copy, since the caller's message is const and may be used again.
            tzproto::Response bare = *rsp;
            bare.clear_result();
            bare.clear_service();
            msg.mutable_body()->set_msgdata(bare.SerializePartialAsString());
            break;
        }
        case Kind::NoObj: {
            if (!rsp) break;
            tzproto::Response bare = *rsp;
            // A Response without data gets one empty element, so there is always an entry whose
            // obj is missing.
            if (bare.data_size() == 0) bare.add_data();
            bare.mutable_data(0)->clear_obj();
            msg.mutable_body()->set_msgdata(bare.SerializePartialAsString());
            break;
        }
        case Kind::DeepGroups: {
            // Field 100, wire type 3 (start group) and 4 (end group).
            std::string deep = data;
            // The tag is 100 * 8 + 3 = 803, which as a varint is a3 06; the end tag 804 is a4 06.
            // Starts and ends balance, so the bytes are well formed and only the depth is unusual,
            // far beyond protobuf's default recursion limit of 100.
            for (int i = 0; i < 1000; ++i) deep += "\xa3\x06";
            for (int i = 0; i < 1000; ++i) deep += "\xa4\x06";
            msg.mutable_body()->set_msgdata(deep);
            break;
        }
        case Kind::ErrorWithoutCode:
            // Setting the message alone creates the error with its code unset.
            msg.mutable_head()->mutable_error()->set_message("no code");
            break;
        case Kind::ExtensionWithoutKey:
            msg.mutable_head()->mutable_extensions()->add_elements()->set_value("v");
            break;
        case Kind::ExtensionWithoutValue:
            msg.mutable_head()->mutable_extensions()->add_elements()->set_key("k");
            break;
        case Kind::WideRequestId:
            // Id 7 becomes 4294967303, whose low 32 bits are still 7, so a reader that cuts ids to
            // 32 bits would wrongly match it to the request.
            msg.mutable_head()->set_reqid(reqId + (uint64_t(1) << 32));
            break;
        case Kind::UnknownMsgId:
            // The typed field is cleared and the number added as a raw varint, because the
            // generated setter takes a value of the enumeration.
            msg.mutable_head()->clear_msgid();
            msg.mutable_head()
                ->GetReflection()
                ->MutableUnknownFields(msg.mutable_head())
                ->AddVarint(9, 65535);
            break;
    }
    return msg.SerializePartialAsString();
}
