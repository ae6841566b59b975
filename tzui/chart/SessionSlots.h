// Where a minute of a trading day stands on the minute chart's time axis: the slots run through
// the day's sessions one after the other, breaks taking no room. A minute is placed by its own
// clock time, so a night session that a server dates on another calendar day (Friday night for
// Monday) still finds its slots.
//
// Threads: any; a value built once per paint or per answer. Ownership: a plain value.
#pragma once

#include <cstdint>
#include <vector>

class SessionSlots {
public:
    // bounds: start and end of each session in order, as times (seconds since 1970); a session
    // that is not at least one minute long is left out.
    explicit SessionSlots(const std::vector<int64_t>& bounds);

    bool Empty() const { return m_sessions.empty(); }
    // The slot of the minute stamped t: the minutes of the sessions before its own plus those
    // since its session opened; a minute stamped at a session's close takes that session's last
    // slot. -1 when t lies in no session.
    int SlotOf(int64_t t) const;

private:
    struct Session {
        int openMinute;  // clock time of the opening, minutes after midnight
        int length;      // minutes
        int firstSlot;
    };
    int ClockMinute(int64_t t) const;

    std::vector<Session> m_sessions;
    int64_t m_utcOffset = 0;  // seconds east of UTC of the first opening
};
