// Placeholder translation unit; the base layer's sources replace it.
namespace tzplatform {
int BaseVersion() { return 1; }
}
