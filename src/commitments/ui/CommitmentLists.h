#pragma once

#include "db/MemTable.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmCommitList;
}

// The two pick lists of commitments: a read-only grid over rows that the
// caller has computed, with footer sums, "OK" (also Enter or a double click
// on a row) and "Закрити" (also Esc). The table's current row is the grid's
// current row before and after; the table is not changed otherwise.
class TfrmCommitList : public QDialog {
    Q_OBJECT
public:
    ~TfrmCommitList() override;

    // Shows the list modally: the key field of the current row when the user
    // confirmed (empty for an empty list), an empty text when cancelled.
    QString choose();

protected:
    struct Column {
        const char* field;
        QString caption;
        bool footerSum;
    };
    TfrmCommitList(const QString& caption, const QString& keyField, const QList<Column>& columns, MemTable& rows,
                   QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmCommitList> ui;
    MemTable& m_rows;
    QString m_keyField;
};

// Financial commitments with their balances, for the payment order dialogs.
class TfrmFinzb : public TfrmCommitList {
    Q_OBJECT
public:
    TfrmFinzb(const QString& account, MemTable& rows, QWidget* parent = nullptr);
};

// Legal commitments with their balances, for the financial commitment dialog.
class TfrmDoc : public TfrmCommitList {
    Q_OBJECT
public:
    TfrmDoc(const QString& account, MemTable& rows, QWidget* parent = nullptr);
};

// The financial commitments of the payer account: `rows` carries DateDoc,
// Ndoc, DateDocr, NdocF, Kekv, Edrpoukr_, Nlsk, SOf_, Sf_ and Zs and is
// positioned on the row to offer first. Returns the NDOCF of the chosen row,
// which stays current, or an empty text when the user cancels.
QString SelectFinCommitment(const QString& account, MemTable& rows);

// The legal commitments of the payer account (DATEDOCR, NDOC, KEKV, SOR, ZSO,
// SR, ZS); the NDOC of the chosen row, or empty.
QString SelectLegalCommitment(const QString& account, MemTable& rows);
