// Tells a test when every copy of a token has gone: handed to a callback, the token is gone once
// the callback and whatever kept it (a worker, a queue) have been destroyed.
#pragma once

#include <memory>

namespace tztesting {

class Lifetime {
public:
    Lifetime() : m_token(std::make_shared<char>(0)), m_watch(m_token) {}

    // A copy of the token, to be captured by the callback.
    std::shared_ptr<const void> Token() const { return m_token; }
    // Drops this object's own copy: from then on only the handed-over copies keep the token.
    void Release() { m_token.reset(); }
    bool Gone() const { return m_watch.expired(); }

private:
    std::shared_ptr<char> m_token;
    std::weak_ptr<char> m_watch;
};

}  // namespace tztesting
