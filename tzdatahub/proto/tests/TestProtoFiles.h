/*
 * Lists the names in TZ_PROTO_DIR that end in ".proto", sorted because readdir promises no order.
 * A directory that cannot be opened gives an empty list.
 */
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

// The names of the schema files of include/protocol.
inline std::vector<std::string> ProtoFiles() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(TZ_PROTO_DIR)) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 6 && name.compare(name.size() - 6, 6, ".proto") == 0) {
                files.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    return files;
}
