// Selects the module whose resources (dialog templates) apply, for the scope's lifetime.
// A dialog takes its template from the module selected when the dialog object is constructed.
#pragma once

namespace tzwin {

class ResourceScope {
public:
    explicit ResourceScope(const char* module);
    ~ResourceScope();
    // The module in effect ("" before any scope and without a default).
    static const char* Current();
    // The module used outside every scope (each program sets its own at start).
    static void SetDefault(const char* module);

private:
    const char* m_previous;
    ResourceScope(const ResourceScope&) = delete;
    ResourceScope& operator=(const ResourceScope&) = delete;
};

}  // namespace tzwin
