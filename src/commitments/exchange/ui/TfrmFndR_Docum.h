#pragma once

#include "commitments/exchange/DocumentSearch.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;

namespace Ui {
class TfrmFndR_Docum;
}

// The search window "Пошук документів": the stored documents of a period
// and fund, narrowed by the optional fields, as cards of the active page,
// with their number and total in the status bar. It only reads.
class TfrmFndR_Docum : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFndR_Docum(QWidget* parent = nullptr);
    ~TfrmFndR_Docum() override;

    DocumentPage activeKind() const;
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* newAction(const char* name, const QString& hint, void (TfrmFndR_Docum::*handler)());
    void cbPeriodChanged(int index);
    void cbSelChanged(int index);
    void cbSKExit();
    // Leaves the date or fund field that holds the focus.
    void leaveTypedField();
    void acExecExecute();
    void pickFund();
    SearchFilters filters() const;

    std::unique_ptr<Ui::TfrmFndR_Docum> ui;
    DocumentSearch m_search;
    QStringList m_years;
    QLabel* m_panel2 = nullptr;
    bool m_shown = false;
};
