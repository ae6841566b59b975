// Placeholder translation unit; the library's sources replace it.
namespace tzcore {
int ModuleVersion() { return 1; }
}
