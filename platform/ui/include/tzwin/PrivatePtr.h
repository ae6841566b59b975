// Owns an object's private data (the state that stays out of the public headers) by value: the data
// is made with the object and copied with it, and the pointer is never null.
//
// The owner declares its constructors, copy and destructor in its header and defines them in its
// source, where T is complete (= default is enough there).
#pragma once

namespace tzwin {

template <class T>
class PrivatePtr {
public:
    PrivatePtr() : m_p(new T) {}
    PrivatePtr(const PrivatePtr& other) : m_p(new T(*other.m_p)) {}
    PrivatePtr& operator=(const PrivatePtr& other) {
        if (this != &other) *m_p = *other.m_p;
        return *this;
    }
    ~PrivatePtr() {
        static_assert(sizeof(T) > 0, "the private data must be complete where its owner dies");
        delete m_p;
    }

    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }

private:
    T* m_p;
};

}  // namespace tzwin
