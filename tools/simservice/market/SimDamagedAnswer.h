// Damaged and foreign answers of the local service: frame bodies made from a valid answer that a
// careful client must not take for data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service.pb.h"

class SimDamagedAnswer {
public:
    enum class Kind {
        CutResponse,            // the body cut 4 bytes before its end, inside its last field
        RandomBytes,            // eight random bytes in place of the body
        NoBody,                 // the envelope without a body
        NoResultService,        // a Response without Result and Service
        NoObj,                  // a Response whose first QuoteData has no Obj
        DeepGroups,             // the body followed by unknown groups nested 1,000 deep
        ErrorWithoutCode,       // the head carries an Error without Code
        ExtensionWithoutKey,    // the head's extensions hold a pair without Key
        ExtensionWithoutValue,  // ... and without Value
        WideRequestId,          // the request id plus 2^32
        UnknownMsgId,           // message id 65535
    };
    static const std::vector<Kind>& AllKinds();
    static const char* Name(Kind kind);

    // The frame body (a serialised envelope) of the damaged answer, from a valid answer rsp
    // under Msg_Response.
    static std::string Make(Kind kind, uint64_t reqId, const tzproto::Response& rsp);
    // The same from any answer: inner under msgId. The two kinds of a Response take the answer as
    // it is when inner is another message.
    static std::string Make(Kind kind, uint64_t reqId, int msgId,
                            const google::protobuf::Message& inner);
    // The valid answer's frame body: Msg_Response under reqId.
    static std::string Valid(uint64_t reqId, const tzproto::Response& rsp);
};
