#pragma once
// Plugs the script library into the base forms: the report runner installs
// the library into each report, the template menu runs templates and script
// forms with the form's current record, Ctrl+M opens the template run form and
// the menu editors open the report list.
namespace ScriptLibraryHooks {
void Install();
} // namespace ScriptLibraryHooks
