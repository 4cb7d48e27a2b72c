#pragma once

#include "commitments/exchange/ExchangeFileViewer.h"

#include <QDialog>

#include <memory>

class QAction;
class QMenu;
class ExchangeOpenChooser;

namespace Ui {
class TfrmImR_Docum;
}

// The viewer "Документи на магнітному носієві": opens an exchange file as
// the kind of the active page, shows its rows, deletes single rows in the
// file and prints its orders and registers.
class TfrmImR_Docum : public QDialog {
    Q_OBJECT
public:
    // `chooser` stands in for the open dialog (tests); by default the window
    // shows the dialog itself.
    explicit TfrmImR_Docum(QWidget* parent = nullptr, ExchangeOpenChooser* chooser = nullptr);
    ~TfrmImR_Docum() override;

    DocumentPage activeKind() const;
    ExchangeFileViewer& viewer() { return m_viewer; }

private:
    QAction* newAction(const char* name, const QString& text, const QKeySequence& shortcut,
                       void (TfrmImR_Docum::*handler)());
    void pageChanged();
    void Action1Execute();
    void acDeleteExecute();
    void acPrintReeUFExecute();
    void acPrintPdExecute();
    void printOrdersOnePerPage();
    void acPrintReeExecute();
    void Action8Execute();

    std::unique_ptr<Ui::TfrmImR_Docum> ui;
    ExchangeFileViewer m_viewer;
    std::unique_ptr<ExchangeOpenChooser> m_ownChooser;
    ExchangeOpenChooser* m_chooser;
    QMenu* m_printMenu = nullptr;
};
