// tzterm: the terminal. Its start-up and shut-down are CTzTermApp's.
#include <google/protobuf/stubs/common.h>

#include "CTzTermApp.h"

namespace {
// Made before the application object, so destroyed after it at exit: the Protocol Buffers
// runtime goes last.
struct ProtobufShutdown {
    ~ProtobufShutdown() { google::protobuf::ShutdownProtobufLibrary(); }
} s_protobufShutdown;
}  // namespace

CTzTermApp theApp;

TZ_IMPLEMENT_WINMAIN()
