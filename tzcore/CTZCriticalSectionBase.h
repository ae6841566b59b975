#pragma once

#include <mutex>

// Small lock base of the core library: one section that derived classes enter and leave around
// their own table operations.
class CTZCriticalSectionBase {
public:
    CTZCriticalSectionBase() = default;
    virtual ~CTZCriticalSectionBase() = default;

    CTZCriticalSectionBase(const CTZCriticalSectionBase&) = delete;
    CTZCriticalSectionBase& operator=(const CTZCriticalSectionBase&) = delete;

protected:
    std::mutex m_cs;
};
