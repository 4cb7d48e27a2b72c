#include "support/DemoFolder.h"

#include "core/ProgramValues.h"
#include "core/data/Tdm.h"
#include "demodb/DemoDatabase.h"
#include "dbf/TableFiles.h"

namespace testsupport {

DemoFolder::DemoFolder()
{
    writeDemoDatabase(m_dir.path());
    Program() = ProgramValues();
    Program().DbDir = m_dir.path() + QLatin1Char('/');
    createDataModule();
    dm().ADOConnection1.open(tablefiles::subfolder(m_dir.path(), QStringLiteral("NDI")));
    dm().ADOConnection2.open(m_dir.path());
}

DemoFolder::~DemoFolder()
{
    destroyDataModule();
}

QString DemoFolder::ndi(const QString& name) const
{
    return tablefiles::path(tablefiles::subfolder(m_dir.path(), QStringLiteral("NDI")), name);
}

}  // namespace testsupport
