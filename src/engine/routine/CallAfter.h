#pragma once
// A routine that waits `seconds` of scaled game time, then calls `action` if it is set. Stopped
// with its owner's routines, it never calls the action.

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace eng {

Routine CallAfter(float seconds, Callback action);

}  // namespace eng
