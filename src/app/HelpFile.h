#pragma once

#include <QString>

// Opens "help.chm" of the program folder with the desktop's handler for the
// file. A missing file is passed over in silence. True when it was handed
// to the desktop.
bool OpenHelpFile(const QString& programFolder);
