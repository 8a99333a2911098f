#pragma once

namespace caliprog::gui {

// Makes a language the process's: our texts, and Qt's own (the file, print
// and message dialogs' buttons and labels) from the Qt translations the
// system has. Qt's stay English where the system has none for the language.
void SwitchLanguage(int languageBase);

}  // namespace caliprog::gui
