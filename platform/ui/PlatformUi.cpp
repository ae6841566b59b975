// The window layer's version, for diagnostics.
namespace tzplatform {
int UiVersion() {
    return 2;
}
}  // namespace tzplatform
