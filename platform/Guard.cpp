/*
 * Turns the exception being handled into one warning line, rethrowing it to read its text.
 */
#include "platform/Guard.h"

#include <exception>

#include "platform/Log.h"

namespace engine {

std::string FailureReason() {
  try {
    // With no exception in flight nothing is thrown and the result is empty.
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return {};
}

void LogFailure(std::string_view what, bool* warnedOnce) {
  if (warnedOnce && *warnedOnce) return;
  if (warnedOnce) *warnedOnce = true;
  std::string reason = FailureReason();
  std::string line = std::string(what) + " failed";
  if (!reason.empty()) line += ": " + reason;
  Log::Warning(line);
}

}  // namespace engine
