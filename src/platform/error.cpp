/*
 * Builds the what() text from the error's fields, as in "BASE/1005  Write not allowed: NAME", and
 * leaves out the colon when there is no operation.
 */
#include "platform/error.h"

namespace kv {

namespace {
std::string whatText(const ErrorInfo& e) {
  std::string s = e.subSystem + "/" + std::to_string(e.subCode) + "  " + e.description;
  if (!e.operation.empty()) s += ": " + e.operation;
  return s;
}
}  // namespace

// The base class is initialised before info_, so whatText reads info before it is moved from.
RuntimeError::RuntimeError(ErrorInfo info) : std::runtime_error(whatText(info)), info_(std::move(info)) {}

RuntimeError::RuntimeError(int subCode, std::string description, std::string operation,
                           std::string subSystem)
    : RuntimeError(ErrorInfo{std::move(subSystem), subCode, std::move(description), std::move(operation)}) {}

}  // namespace kv
