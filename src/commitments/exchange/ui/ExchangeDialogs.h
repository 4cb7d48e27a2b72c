#pragma once

#include "commitments/exchange/ExchangeFileWriter.h"

class QWidget;

// The save dialog of the export: proposes the exchange file's name in the
// folder chosen last during this run (at first the home folder).
class ExchangeSaveDialog : public ExchangeSaveChooser {
public:
    explicit ExchangeSaveDialog(QWidget* parent) : m_parent(parent) {}
    bool chooseSaveFile(QString& folder, QString& fileName) override;

private:
    QWidget* m_parent;
};

// Which exchange file the viewer opens: the open dialog of the page's kind,
// or a test's choice. An empty text when the user cancels.
class ExchangeOpenChooser {
public:
    virtual ~ExchangeOpenChooser() = default;
    virtual QString chooseOpenFile(DocumentPage kind) = 0;
};

// The open dialog "Документи в файлі DBF на ГМД" with the page's file masks,
// in the folder opened last during this run.
class ExchangeOpenDialog : public ExchangeOpenChooser {
public:
    explicit ExchangeOpenDialog(QWidget* parent) : m_parent(parent) {}
    QString chooseOpenFile(DocumentPage kind) override;

private:
    QWidget* m_parent;
};
