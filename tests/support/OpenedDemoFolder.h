#pragma once

#include "support/DemoFolder.h"

#include "app/DatabaseFolder.h"

namespace testsupport {

// The demo folder opened as the program opens a database folder: settings,
// connections, code-page marks, every reference copy and the chosen budget
// row. Without `withSettings` the demo DA2Zur.INI is removed first, so the
// program's defaults apply. Throws when the folder cannot be opened.
class OpenedDemoFolder : public DemoFolder {
public:
    explicit OpenedDemoFolder(bool withSettings = true);
    DatabaseFolder& folder() { return m_folder; }

private:
    DatabaseFolder m_folder;
};

}  // namespace testsupport
