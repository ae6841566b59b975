// The locked data part of a DrawContext: the element's main data, the auxiliary data (the other
// day of a two-day minute chart) and an information panel's calculator, each behind its own
// critical section.
//
// Threads: any thread may exchange a pointer; each lock is held only for the copy or exchange of
// the pointer, never while a message is read. Readers work on the shared copy they were given.
#pragma once

#include "CTZCriticalSection.h"

#include <memory>

namespace google::protobuf {
class Message;
}
class lua_calculator;

class DrawDataSlot {
public:
    using MessagePtr = std::shared_ptr<google::protobuf::Message>;

    DrawDataSlot() = default;
    DrawDataSlot(const DrawDataSlot&) = delete;
    DrawDataSlot& operator=(const DrawDataSlot&) = delete;

    MessagePtr GetData() const;
    void SetData(MessagePtr data);
    MessagePtr GetAuxData() const;
    void SetAuxData(MessagePtr data);
    std::shared_ptr<lua_calculator> GetCalculator() const;
    void SetCalculator(std::shared_ptr<lua_calculator> calculator);

private:
    // Guarded by m_dataLock.
    mutable CTZCriticalSection m_dataLock;
    MessagePtr spData;
    // Guarded by m_auxLock.
    mutable CTZCriticalSection m_auxLock;
    MessagePtr spAuxData;
    // Guarded by m_calculatorLock.
    mutable CTZCriticalSection m_calculatorLock;
    std::shared_ptr<lua_calculator> spCalculator;
};
