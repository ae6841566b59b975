/*
 * Each accessor takes the one lock that belongs to its pointer, so the three values are exchanged
 * independently and no method holds two locks at once.
 */
#include "DrawDataSlot.h"

#include "CTZLock.h"
#include "lua_calculator.h"

#include <google/protobuf/message.h>

DrawDataSlot::MessagePtr DrawDataSlot::GetData() const {
    CTZLock lock(m_dataLock);
    return spData;
}

void DrawDataSlot::SetData(MessagePtr data) {
    {
        CTZLock lock(m_dataLock);
        spData.swap(data);
    }
    // The previous message goes here, outside the lock.
}

DrawDataSlot::MessagePtr DrawDataSlot::GetAuxData() const {
    CTZLock lock(m_auxLock);
    return spAuxData;
}

void DrawDataSlot::SetAuxData(MessagePtr data) {
    // The parameter outlives this local lock, so the message swapped into it is also released
    // after the lock is dropped.
    CTZLock lock(m_auxLock);
    spAuxData.swap(data);
}

std::shared_ptr<lua_calculator> DrawDataSlot::GetCalculator() const {
    CTZLock lock(m_calculatorLock);
    return spCalculator;
}

void DrawDataSlot::SetCalculator(std::shared_ptr<lua_calculator> calculator) {
    CTZLock lock(m_calculatorLock);
    spCalculator.swap(calculator);
}
