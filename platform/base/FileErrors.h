// Internal: errno values as the Win32 error codes the file functions report.
#pragma once

#include <tzbase/WinTypes.h>

namespace tzbase {
namespace detail {

DWORD ErrorFromErrno(int error);

}  // namespace detail
}  // namespace tzbase
