// Placeholder translation unit; the library's sources replace it.
namespace tzweb {
int ModuleVersion() {
    return 1;
}
}  // namespace tzweb
