// The calculation centre of the formula library. The terminal makes and releases it once at
// start-up; indicators are computed by the service, so it holds nothing.
#pragma once

class CCalcCenter {
public:
    CCalcCenter();
    ~CCalcCenter();
    CCalcCenter(const CCalcCenter&) = delete;
    CCalcCenter& operator=(const CCalcCenter&) = delete;
};
