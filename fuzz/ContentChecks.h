#pragma once
// What every content reader promises, whatever the text: a value or problems, never both empty;
// every problem names the file and says something; no problem comes from the safety net that
// catches an exception a reader let escape (that is a reader bug, and a finding).

#include <cstdlib>
#include <string>

#include "engine/content/Schema.h"

namespace fuzz {

template <class T>
void CheckContentResult(const eng::ContentResult<T>& r, const std::string& file) {
  if (r.Ok() != r.problems.empty()) std::abort();
  for (const eng::ContentProblem& p : r.problems) {
    if (p.file != file || p.message.empty()) std::abort();
    if (p.message.rfind("can't be read: ", 0) == 0) std::abort();
  }
}

}  // namespace fuzz
