#pragma once
// Writes a whole file through a temporary beside it and a rename, so readers (and a crash half way)
// only ever see the old file or the new one, never a torn one.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// On failure the target is untouched, the temporary is gone and `error` says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace engine
