#pragma once

// Qt's own texts (the file dialogs, the standard buttons of message boxes)
// in Ukrainian, as the rest of the program speaks. The translations are
// Qt's catalogue installed with it; without it the texts stay in English.
//
// Loads the catalogue into the application; true when it was found.
bool InstallQtTranslations();
