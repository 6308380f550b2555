// A fresh directory of its own for one test, under the system's temporary
// directory, removed with everything in it when the object goes. The one
// scratch-directory helper of the tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kvtest {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "kv") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The directory with a trailing "/", for joining names.
  std::string slash() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

}  // namespace kvtest
