#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "trade/tz_message.h"

// A frame over one growing buffer. A body length announced by a received header above
// kMaxBodyLength is refused: decode_header returns false and nothing is allocated.
class tz_pb_msg final : public tz_message {
public:
    static constexpr uint32_t kHeaderLength = 4;
    static constexpr uint32_t kMaxBodyLength = 16u * 1024u * 1024u;

    tz_pb_msg();

    unsigned char* data() override { return m_buffer.data(); }
    const unsigned char* data() const override { return m_buffer.data(); }
    uint32_t length() const override { return m_bodyLength + kHeaderLength; }
    unsigned char* body() override { return m_buffer.data() + kHeaderLength; }
    const unsigned char* body() const override { return m_buffer.data() + kHeaderLength; }
    // Sets the body length (growing the buffer, contents not kept) and writes the header.
    void set_body_length(uint32_t length) override;
    uint32_t body_length() const override { return m_bodyLength; }
    // Reads the body length from the header and makes room for the body; false above the cap.
    bool decode_header() override;
    void encode_header() override;

private:
    void Reserve(uint32_t bodyLength);

    std::vector<unsigned char> m_buffer;
    uint32_t m_bodyLength = 0;
};
