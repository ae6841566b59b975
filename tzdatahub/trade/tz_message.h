#pragma once

#include <cstdint>

// One frame of the trade connection: a 4-byte big-endian body length, then the body (one
// serialised BaseMsg). Frames are always owned through a shared pointer to tz_pb_msg.
class tz_message {
public:
    virtual unsigned char* data() = 0;
    virtual const unsigned char* data() const = 0;
    virtual uint32_t length() const = 0;  // body length + 4
    virtual unsigned char* body() = 0;
    virtual const unsigned char* body() const = 0;
    virtual void set_body_length(uint32_t length) = 0;
    virtual uint32_t body_length() const = 0;
    virtual bool decode_header() = 0;
    virtual void encode_header() = 0;

protected:
    ~tz_message() = default;
};
