#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

// A window with a description on top, a close button and a read-only grid
// filling the rest; the grid's last column follows the window's width.
class TFrmGrid : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGrid(QWidget* owner);

    QWidget* m_pnMain;
    QPlainTextEdit* m_lbDescr;
    QPushButton* m_btClose;
    QTableView* m_gr;

protected:
    // The grid's last column follows the width of the grid's viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
