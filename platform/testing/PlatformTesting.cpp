// Placeholder translation unit; the test harness's sources replace it.
namespace tzplatform {
int TestingVersion() { return 1; }
}
