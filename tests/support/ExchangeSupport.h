#pragma once

#include "core/ExchangeFileWriter.h"

#include <QByteArray>
#include <QString>

// The save dialog of an exchange file in a test: answers with its folder
// (and a file name of its own when given), or cancels (also when the folder
// is null); remembers the name proposed and how often it was asked.
class ChosenFolder : public ExchangeSaveChooser {
public:
    explicit ChosenFolder(QString folder, QString name = {}) : m_folder(std::move(folder)), m_name(std::move(name))
    {
    }
    bool chooseSaveFile(QString& folder, QString& fileName) override;

    bool cancel = false;
    int asked = 0;
    QString proposed;

private:
    QString m_folder;
    QString m_name;
};

// The bytes of a dBase file with its date of last update (header bytes 1 to
// 3) blanked, for comparing with a reference.
QByteArray WithoutUpdateDate(QByteArray bytes);
