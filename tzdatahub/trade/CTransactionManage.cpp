/*
 * Maps serials to open transactions under one mutex taken by each access, so several threads can
 * share the table.
 */
#include "trade/CTransactionManage.h"

#include <vector>

CTransactionManage::~CTransactionManage() {
    Clear();
}

bool CTransactionManage::Add(uint64_t serial, std::shared_ptr<CTransaction> transaction) {
    std::lock_guard<std::mutex> g(m_lock);
    // An existing entry stays untouched; a refused transaction dies with its last holder.
    return m_open.emplace(serial, std::move(transaction)).second;
}

bool CTransactionManage::Remove(uint64_t serial) {
    std::shared_ptr<CTransaction> gone;
    {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_open.find(serial);
        if (it == m_open.end()) return false;
        gone = std::move(it->second);
        m_open.erase(it);
    }
    gone.reset();
    return true;
}

void CTransactionManage::Clear() {
    std::map<uint64_t, std::shared_ptr<CTransaction>> all;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The table is empty at once, so a second Clear, as from the destructor, finds nothing.
        all.swap(m_open);
    }
    all.clear();
}

size_t CTransactionManage::Count() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_open.size();
}
