#pragma once

#include "commitments/exchange/DocumentExport.h"

#include <QDialog>

#include <memory>

class QAction;
class ExchangeSaveChooser;

namespace Ui {
class TfrmExpR_Docum;
}

// The export window "Експорт документів": loads the documents of one payer
// account and one day, lets the user mark rows and writes the marked rows of
// the visible page to an exchange file. The page (0 legal commitments,
// 1 financial commitments, 2 payment orders) chooses the kind of every
// action.
class TfrmExpR_Docum : public QDialog {
    Q_OBJECT
public:
    // `chooser` stands in for the save dialog (tests); by default the
    // window shows the dialog itself.
    explicit TfrmExpR_Docum(QWidget* parent = nullptr, ExchangeSaveChooser* chooser = nullptr);
    ~TfrmExpR_Docum() override;

    DocumentExport& exporter() { return m_export; }

    DocumentPage activeKind() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* addAction(const char* name, const QString& text, const QString& iconText, const QKeySequence& shortcut,
                       void (TfrmExpR_Docum::*handler)());
    void acExecExecute();
    void acEnableExecute();
    void acEnableAllExecute();
    void acRecallAllExecute();
    void acSaveFplatExecute();
    void acHelpExecute();

    std::unique_ptr<Ui::TfrmExpR_Docum> ui;
    DocumentExport m_export;
    std::unique_ptr<ExchangeSaveChooser> m_ownChooser;
    ExchangeSaveChooser* m_chooser;
    bool m_shown = false;
};
