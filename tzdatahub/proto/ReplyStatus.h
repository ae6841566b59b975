#pragma once

namespace tzproto {

// What a reader learns from a reply of the trade or the configuration server.
enum class ReplyStatus {
    Ok,             // carried out; the records of the reply are valid
    Refused,        // the server refused; the head's HRspMsg says why
    EnvelopeError,  // the envelope's head carries an error (server, transport or local answer)
    OtherMessage,   // the envelope names another message than the one waited for
    Unreadable,     // the body does not parse, or lacks its head or its result code
};

}  // namespace tzproto
