// The updater's own check of a downloaded package against the manifest beside it.
#pragma once

#include <string>

namespace tzupgrade {

// The path of the package (the partial one first, then the complete one) whose file in folder
// matches the manifest's "sha512" digest; empty when none does. Package names are the last
// segment of their address and must be plain file names.
std::string VerifiedPackage(const std::string& manifestPath, const std::string& folder);

}  // namespace tzupgrade
