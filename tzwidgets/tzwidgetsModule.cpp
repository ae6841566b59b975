// Placeholder translation unit; the library's sources replace it.
namespace tzwidgets {
int ModuleVersion() {
    return 1;
}
}  // namespace tzwidgets
