#pragma once

#include "commitments/exchange/ExchangeFiles.h"
#include "commitments/exchange/ExchangeSources.h"

#include <QDate>
#include <QString>

// What the export window does, without the window: the account list of the
// picker, the load of one day of one payer account into its three document
// buffers, the marks, and the write of the marked rows of a page.
//
// While it lives it holds the shared accounts copy aside and puts it back
// when it goes.
class DocumentExport {
public:
    explicit DocumentExport(const ExchangeSources& sources);

    // The buffers of the pages, which its grids show.
    DocumentBuffers& buffers() { return m_buffers; }

    // Reloads the accounts copy with the accounts of the settings' banks; a failure
    // is reported and the list stays as it was.
    bool loadAccounts();

    // Loads the legal commitments, financial commitments and payment orders
    // of the day and account. An empty account is refused with a message.
    bool load(const QString& account, const QDate& day);

    // Marks (OP 4) in the kind's buffer only. Toggling changes rows with OP 0
    // (or none) and 4; the others stay.
    void toggleMark(DocumentPage kind);
    void markAll(DocumentPage kind);
    void unmarkAll(DocumentPage kind);

    ExchangeWriteResult write(DocumentPage kind, ExchangeSaveChooser& chooser);

private:
    ExchangeSources m_sources;
    BorrowedAccounts m_borrowed;
    DocumentBuffers m_buffers;
    QString m_loadedAccount;  // the account the buffers were loaded for; exchange files go under it
};
