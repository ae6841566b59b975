/*
 * Keeps header and body in one buffer that grows but never shrinks; a sender sets the length
 * before filling the body, a receiver decodes the header before reading it.
 */
#include "trade/tz_pb_msg.h"

namespace {
constexpr uint32_t kInitialCapacity = 16384;
}

tz_pb_msg::tz_pb_msg() : m_buffer(kInitialCapacity + kHeaderLength, 0) {}

void tz_pb_msg::Reserve(uint32_t bodyLength) {
    // Growing may move the buffer, so pointers from data() or body() must be fetched again.
    if (m_buffer.size() < size_t(bodyLength) + kHeaderLength)
        m_buffer.resize(size_t(bodyLength) + kHeaderLength);
}

void tz_pb_msg::set_body_length(uint32_t length) {
    m_bodyLength = length;
    Reserve(length);
    encode_header();
}

void tz_pb_msg::encode_header() {
    m_buffer[0] = static_cast<unsigned char>((m_bodyLength >> 24) & 0xff);
    m_buffer[1] = static_cast<unsigned char>((m_bodyLength >> 16) & 0xff);
    m_buffer[2] = static_cast<unsigned char>((m_bodyLength >> 8) & 0xff);
    m_buffer[3] = static_cast<unsigned char>(m_bodyLength & 0xff);
}

bool tz_pb_msg::decode_header() {
    uint32_t n = (uint32_t(m_buffer[0]) << 24) | (uint32_t(m_buffer[1]) << 16) |
                 (uint32_t(m_buffer[2]) << 8) | uint32_t(m_buffer[3]);
    // Refused before m_bodyLength changes, so the previous length stays.
    if (n > kMaxBodyLength) return false;
    m_bodyLength = n;
    Reserve(n);
    return true;
}
