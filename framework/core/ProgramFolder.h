#pragma once
// The program folder: where the executable lies, or KORVANE_HOME when set
// (tests and read-only installs). Every file the system names lives below it.
#include <QString>

namespace ProgramFolder {
// Absolute folder path with "/" separators, always ending in "/".
QString path();
// Forces the folder for the rest of the process (tests); empty restores the
// default. Answers the folder forced until now (empty: none), for putting it back.
QString setOverride(const QString &folder);
} // namespace ProgramFolder
