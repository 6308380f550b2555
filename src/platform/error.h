// The one error type of the platform. Every failure inside the runtime layer (a
// bad expression, a damaged table, a wrong argument) is thrown as a RuntimeError
// carrying what the runtime's Error object carries, so that a handler can show
// the description and the operation exactly as the runtime would.
#pragma once

#include <stdexcept>
#include <string>

namespace kv {

struct ErrorInfo {
  std::string subSystem = "BASE";
  int subCode = 0;
  std::string description;  // "Argument error", "Zero divisor", "Corrupted file" ...
  std::string operation;    // "+", "NOSUCHVAR", the file name ...
};

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(ErrorInfo info);
  RuntimeError(int subCode, std::string description, std::string operation = {},
               std::string subSystem = "BASE");
  const ErrorInfo& info() const { return info_; }
  const std::string& description() const { return info_.description; }
  const std::string& operation() const { return info_.operation; }
  int subCode() const { return info_.subCode; }

 private:
  ErrorInfo info_;
};

}  // namespace kv
