#pragma once
// Files the system names are found without regard to case: the original ran on
// a case-insensitive file system, so "Korvane.Dat" and "KORVANE.DAT" are one file.
#include <QString>

namespace FileResolver {
// Resolves `relative` (segments separated by "/") below `base`. Each segment
// that exists in some case is replaced by the name on disk; segments that do
// not exist are kept as given, so the result is also the path to create.
QString resolve(const QString &base, const QString &relative);
// The same, looking every segment up in turn (resolve's answer when the path
// does not exist as it is spelt).
QString resolveEachSegment(const QString &base, const QString &relative);
// resolve() below the program folder.
QString inProgramFolder(const QString &relative);
} // namespace FileResolver
