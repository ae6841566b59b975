// Placeholder translation unit; the fault handler's sources replace it.
namespace tzplatform {
int CrashVersion() {
    return 1;
}
}  // namespace tzplatform
