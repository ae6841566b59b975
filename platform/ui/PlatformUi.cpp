// Placeholder translation unit; the window layer's sources replace it.
namespace tzplatform {
int UiVersion() { return 1; }
}
