// Placeholder translation unit; the library's sources replace it.
namespace tzui {
int ModuleVersion() {
    return 1;
}
}  // namespace tzui
