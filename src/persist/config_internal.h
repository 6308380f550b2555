// Pieces of the configuration module shared by its files and its tests.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace kv::persist {

// A stored or environment value as a prefix of this file system (see GETPATH).
std::string mapPrefix(const std::string& value);

// The five values after reading a configuration table over the current ones;
// nothing, with a readable reason in `error`, when the file cannot be used.
std::optional<std::array<std::string, 5>> readConfigFile(const std::string& path,
                                                         std::string& error);

// Shows a configuration failure to the user.
void reportConfigError(const std::string& message);

}  // namespace kv::persist
