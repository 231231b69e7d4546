#pragma once
// The record, in the data folder, that the content as it is now passed the content check
// (ContentValidator.h): a start-up with the same content and the same program skips the check,
// which costs a good part of a second (every level built, every art file decoded).
//
// The fingerprint covers every file under the content folder (relative path, size, modification
// time) and the program file itself (size, modification time), so any changed, added or removed
// content file, or a new build whose rules may differ, is checked again. Without a program file
// to name (no /proc) there is no fingerprint and the check always runs.
//
// The record is "content-check.json" in the data folder; a missing, unreadable or foreign record
// only means the check runs. Writing it is best effort: a failure is logged and nothing else
// changes.

#include <string>

namespace eng {
class Log;
}

namespace game {

inline constexpr const char* kContentCheckRecord = "content-check.json";

// "" when the folder can't be listed or the program file can't be found.
std::string ContentFingerprint(const std::string& contentRoot);
// True when the record in `dataDir` names this fingerprint (never for an empty one).
bool ContentPassedBefore(const std::string& dataDir, const std::string& fingerprint);
// Records that the content of this fingerprint passed.
void RecordContentPassed(const std::string& dataDir, const std::string& fingerprint, eng::Log& log);

}  // namespace game
