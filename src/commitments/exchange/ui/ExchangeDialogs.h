#pragma once

#include "commitments/exchange/ExchangeFiles.h"

#include <QString>

class QWidget;

// Which exchange file the viewer opens: the open dialog of the page's kind,
// or a test's choice. An empty text when the user cancels.
class ExchangeOpenChooser {
public:
    virtual ~ExchangeOpenChooser() = default;
    virtual QString chooseOpenFile(DocumentPage kind) = 0;
};

// The open dialog "Документи в файлі DBF на ГМД" with the page's file masks,
// in the folder of exchange files used last during this run.
class ExchangeOpenDialog : public ExchangeOpenChooser {
public:
    explicit ExchangeOpenDialog(QWidget* parent) : m_parent(parent) {}
    QString chooseOpenFile(DocumentPage kind) override;

private:
    QWidget* m_parent;
};
