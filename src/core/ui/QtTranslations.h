#pragma once

// Qt's own texts (the file dialogs, the standard buttons of message boxes)
// in Ukrainian, as the rest of the program speaks. The translations are
// Qt's catalogue installed with it; without it the texts stay in English.
// What the catalogue lacks and the file dialogs show from the system (the
// type "Folder" and the dates of their list, in the system's language) is
// supplied here: every file dialog of the program lists a folder as
// "Тека", a file as "Файл" with its extension, and dates as dd.MM.yyyy.
//
// Loads the catalogue into the application; true when it was found.
bool InstallQtTranslations();
