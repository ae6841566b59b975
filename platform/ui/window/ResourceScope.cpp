/*
 * Tracks the current module name: each scope saves the previous pointer and restores it, so scopes
 * must nest, and the names must outlive their use.
 */
#include <tzwin/ResourceScope.h>

namespace tzwin {

namespace {
const char* g_default = "";
const char* g_current = nullptr;
}  // namespace

ResourceScope::ResourceScope(const char* module) : m_previous(g_current) {
    g_current = module;
}
ResourceScope::~ResourceScope() {
    g_current = m_previous;
}
const char* ResourceScope::Current() {
    return g_current ? g_current : g_default;
}
void ResourceScope::SetDefault(const char* module) {
    g_default = module ? module : "";
}

}  // namespace tzwin
