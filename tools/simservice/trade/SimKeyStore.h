// The AES keys and vectors the key service has handed out, by login token. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct SimKeyPair {
    std::string key;
    std::string iv;
};

class SimKeyStore {
public:
    // The pair of the token, made on its first request (16 random letters and digits each).
    SimKeyPair Issue(const std::string& token);
    // Every pair handed out, newest first.
    std::vector<SimKeyPair> All() const;
    bool Find(const std::string& token, SimKeyPair* out) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, SimKeyPair> m_byToken;
    std::vector<SimKeyPair> m_order;
};
