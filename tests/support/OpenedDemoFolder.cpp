#include "support/OpenedDemoFolder.h"

#include "datamodule/Tdm.h"

#include <QFile>

#include <stdexcept>

namespace testsupport {

OpenedDemoFolder::OpenedDemoFolder(bool withSettings) : m_folder(dm(), path())
{
    if (!withSettings)
        QFile::remove(file(QStringLiteral("DA2Zur.INI")));
    if (!m_folder.change(path()))
        throw std::runtime_error("the demo folder could not be opened");
}

}  // namespace testsupport
