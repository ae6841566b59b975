// Base of the class-library lock objects used with CSingleLock.
#pragma once

#include <tzbase/WinTypes.h>

class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    virtual BOOL Lock(DWORD timeout = 0xFFFFFFFFu) = 0;
    virtual BOOL Unlock() = 0;
};
