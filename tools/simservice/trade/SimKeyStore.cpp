/*
 * Keeps one key and vector per login token, in a map for lookup by token and in a list for reading
 * them all.
 */
#include "SimKeyStore.h"

#include "SimTradeCrypto.h"

SimKeyPair SimKeyStore::Issue(const std::string& token) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_byToken.find(token);
    // A known token gets its earlier pair back and adds nothing to m_order.
    if (it != m_byToken.end()) return it->second;
    SimKeyPair pair{SimTradeCrypto::RandomText(16), SimTradeCrypto::RandomText(16)};
    m_byToken[token] = pair;
    m_order.insert(m_order.begin(), pair);
    return pair;
}

std::vector<SimKeyPair> SimKeyStore::All() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_order;
}

bool SimKeyStore::Find(const std::string& token, SimKeyPair* out) const {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_byToken.find(token);
    if (it == m_byToken.end()) return false;
    *out = it->second;
    return true;
}
