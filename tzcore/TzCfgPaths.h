// The folders of the program and the rules for paths read from its files.
//
// Threads: any thread; the base folder is kept under its own lock, everything else is computed
// from the arguments. Ownership: static functions only, no objects.
#pragma once

#include <string>

class TzCfgPaths {
public:
    // Every folder ends with a separator ('/').
    static std::string CurDirectory();
    static std::string CfgDirectory();
    static std::string LayoutDirectory();
    static std::string ConfigFile(const std::string& name);
    static std::string JsonFile(const std::string& name);

    // The folder that stands for "the folder of the executable". Empty (the default) means the
    // folder of the running program; tests point it at a temporary folder. A folder without
    // trailing separator gets one.
    static void SetBaseDirectory(const std::string& dir);
    static std::string BaseDirectory();

    // True when a relative path read from a file stays inside the folder it is relative to: not
    // absolute, no ".." component ('\' and '/' both separate). An empty path is refused.
    static bool IsSafeRelativePath(const std::string& path);
    // Backslashes become '/', so paths written for the original platform open.
    static std::string NormalizePath(const std::string& path);
};
