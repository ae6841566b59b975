#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "trade/CTransaction.h"

// The open transactions by serial. A removed transaction is destroyed outside the table's lock,
// so closing its connection never holds up the other requests.
class CTransactionManage {
public:
    CTransactionManage() = default;
    ~CTransactionManage();
    CTransactionManage(const CTransactionManage&) = delete;
    CTransactionManage& operator=(const CTransactionManage&) = delete;

    // False when the serial is already open; the table then keeps the earlier transaction.
    bool Add(uint64_t serial, std::shared_ptr<CTransaction> transaction);
    // True when the serial was open; its transaction is closed before this returns.
    bool Remove(uint64_t serial);
    // Closes every open transaction.
    void Clear();
    size_t Count() const;

private:
    mutable std::mutex m_lock;
    std::map<uint64_t, std::shared_ptr<CTransaction>> m_open;
};
