#pragma once
// The data of the component texts (cxStrsTable.cpp).
namespace cxStrsData {
struct TextEntry {
    const char *name;        // the identifier
    const char16_t *builtIn; // the library's built-in (English) text
    const char16_t *turkish; // the Turkish replacement; nullptr: none
};
struct UnlistedEntry {
    const char16_t *builtIn;
    const char16_t *turkish;
};
extern const TextEntry Entries[];
extern const int EntryCount;
extern const UnlistedEntry Unlisted[];
extern const int UnlistedCount;
} // namespace cxStrsData
