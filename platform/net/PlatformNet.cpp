// Placeholder translation unit; the HTTP layer's sources replace it.
namespace tzplatform {
int NetVersion() { return 1; }
}
