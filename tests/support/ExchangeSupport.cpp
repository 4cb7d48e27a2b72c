#include "support/ExchangeSupport.h"

bool ChosenFolder::chooseSaveFile(QString& folder, QString& fileName)
{
    ++asked;
    proposed = fileName;
    if (cancel || m_folder.isNull())
        return false;
    folder = m_folder;
    if (!m_name.isEmpty())
        fileName = m_name;
    return true;
}

QByteArray WithoutUpdateDate(QByteArray bytes)
{
    for (int i = 1; i <= 3 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}
