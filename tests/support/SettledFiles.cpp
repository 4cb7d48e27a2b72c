#include "support/SettledFiles.h"

#include "dbf/DbfFile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

#include <QtCore/qtestsupport_core.h>

namespace testsupport {

bool WaitUntilSettled(const QString& path)
{
    QStringList files;
    if (QFileInfo(path).isDir()) {
        for (QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files << it.next();
    } else {
        files << path;
    }
    return QTest::qWaitFor(
        [&files] {
            for (const QString& file : files) {
                const std::optional<DbfFile::State> state = DbfFile::stateAt(file);
                if (!state || !DbfFile::isSettled(*state))
                    return false;
            }
            return true;
        },
        60000);
}

}  // namespace testsupport
