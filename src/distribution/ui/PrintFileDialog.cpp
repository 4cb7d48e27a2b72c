#include "distribution/ui/PrintFileDialog.h"

#include "core/ui/ExchangeSaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

PrintFileChooser PrintFileDialog(QWidget* parent)
{
    return [owner = QPointer<QWidget>(parent)](const QString& title, const QString& filter) {
        const QString chosen = QFileDialog::getOpenFileName(owner, title, LastExchangeFolder(), filter, nullptr,
                                                            QFileDialog::DontUseNativeDialog);
        if (!chosen.isEmpty())
            RememberExchangeFolder(QFileInfo(chosen).absolutePath());
        return chosen;
    };
}
