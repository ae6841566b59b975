/*
 * Sessions are reduced to a clock minute of opening, a length and a running first slot; a lookup
 * then measures how far a time lies after each opening, modulo one day.
 */
#include "SessionSlots.h"

#include <ctime>

SessionSlots::SessionSlots(const std::vector<int64_t>& bounds) {
    if (bounds.size() < 2) return;
    std::tm local{};
    const time_t first = static_cast<time_t>(bounds[0]);
    if (localtime_r(&first, &local)) m_utcOffset = local.tm_gmtoff;
    int slot = 0;
    for (size_t i = 0; i + 1 < bounds.size(); i += 2) {
        const int64_t minutes = (bounds[i + 1] - bounds[i]) / 60;
        if (minutes < 1 || minutes > 1440) continue;
        m_sessions.push_back({ClockMinute(bounds[i]), static_cast<int>(minutes), slot});
        slot += static_cast<int>(minutes);
    }
}

int SessionSlots::ClockMinute(int64_t t) const {
    // Division rounds toward zero, so a negative remainder needs one less: -30 seconds gives
    // minute -1, which wraps to 1439.
    const int64_t minute = (t + m_utcOffset) / 60 - ((t + m_utcOffset) % 60 < 0 ? 1 : 0);
    return static_cast<int>(((minute % 1440) + 1440) % 1440);
}

int SessionSlots::SlotOf(int64_t t) const {
    const int clock = ClockMinute(t);
    auto since = [clock](const Session& s) {
        return ((clock - s.openMinute) % 1440 + 1440) % 1440;
    };
    for (const Session& s : m_sessions)
        if (since(s) < s.length) return s.firstSlot + since(s);
    // Closes are tried only after every session's own minutes, so an opening at the same clock
    // minute wins.
    for (const Session& s : m_sessions)
        if (since(s) == s.length) return s.firstSlot + s.length;
    return -1;
}
