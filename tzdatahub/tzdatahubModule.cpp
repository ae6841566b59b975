// Placeholder translation unit; the library's sources replace it.
namespace tzdatahub {
int ModuleVersion() {
    return 1;
}
}  // namespace tzdatahub
