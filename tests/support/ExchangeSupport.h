#pragma once

#include "core/ExchangeFileWriter.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// The save dialog of a test: the folder it answers with, or a cancel; it
// remembers the name it was offered and how often it was asked.
class ChosenFolder : public ExchangeSaveChooser {
public:
    explicit ChosenFolder(QString folder) : m_folder(std::move(folder)) {}
    bool chooseSaveFile(QString& folder, QString& fileName) override;

    bool cancel = false;
    int asked = 0;
    QString proposed;

private:
    QString m_folder;
};

// The bytes of a dBase file with its date of last update (header bytes 1 to
// 3) blanked, for comparing with a reference.
QByteArray WithoutUpdateDate(QByteArray bytes);

}  // namespace testsupport
