#pragma once

#include "commitments/exchange/ExchangeFiles.h"

#include <QListView>

class MemTable;
class MemTableModel;

// The found documents as cards, one card a row of a document buffer: the
// number and date on top, the payer and payee blocks, the sums and codes
// below, as the search window shows them for each kind.
class DocumentCards : public QListView {
    Q_OBJECT
public:
    explicit DocumentCards(QWidget* parent = nullptr);
    ~DocumentCards() override;

    void setDocuments(MemTable* table, DocumentPage kind);
    // The text of a card, line by line (also what a card shows).
    QStringList cardLines(int row) const;

private:
    MemTableModel* m_model = nullptr;
    DocumentPage m_kind = DocumentPage::Legal;
};
