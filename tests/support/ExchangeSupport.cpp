#include "support/ExchangeSupport.h"

namespace testsupport {

bool ChosenFolder::chooseSaveFile(QString& folder, QString& fileName)
{
    ++asked;
    proposed = fileName;
    if (cancel)
        return false;
    folder = m_folder;
    return true;
}

QByteArray WithoutUpdateDate(QByteArray bytes)
{
    for (int i = 1; i <= 3 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

}  // namespace testsupport
