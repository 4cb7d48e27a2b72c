#pragma once

#include "commitments/exchange/ExchangeFiles.h"
#include "print/payments/CommitmentRegisterPrints.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SqlConnection;

// What the exchange file viewer does, without the window: it opens an
// exchange file as the kind of the active page, reads it where it lies
// through a connection on the file's folder, deletes single rows in it and
// prints it. Nothing is ever copied into the database folder.
//
// Each page remembers its file, folder and, for every buffer row, the record
// of the file it came from, so a deletion touches exactly the row the user
// chose even when two orders share a number. The rows read are in the
// viewer's own three document buffers.
class ExchangeFileViewer {
public:
    // `names` are the look-ups of the commitment registers' prints.
    explicit ExchangeFileViewer(CommitmentRegisterNames names);
    ~ExchangeFileViewer();
    ExchangeFileViewer(const ExchangeFileViewer&) = delete;
    ExchangeFileViewer& operator=(const ExchangeFileViewer&) = delete;

    // Reads the file at `path` into the kind's buffer. A file that cannot be
    // read is reported (a value that is no number, date or logical named by
    // its record and field); an empty result is reported as such; what a
    // killed export left behind is not opened. True when rows were read.
    bool open(DocumentPage kind, const QString& path);

    // The buffers of the pages, which its grids show.
    DocumentBuffers& buffers() { return m_buffers; }

    const QString& fileName(DocumentPage kind) const { return page(kind).fileName; }
    const QString& folder(DocumentPage kind) const { return page(kind).folder; }

    // Whether the current row of the kind's buffer may be deleted: a row of
    // an opened file whose OP is 0.
    bool canDelete(DocumentPage kind) const;
    // Asks, then marks the current row deleted in the file (OP 3 and the
    // dBase deletion mark) and shows OP 3 in the buffer. A row the file no
    // longer holds as it was read is reported and left as it was. True when
    // the row was deleted.
    bool deleteCurrent(DocumentPage kind);

    // The register of the kind's file; the orders of the payment file, two
    // copies or one copy a page. Nothing happens while the buffer is empty.
    void printRegister(DocumentPage kind);
    void printOrders(bool onePerPage);

private:
    struct Page {
        QString fileName;
        QString folder;
        std::unique_ptr<SqlConnection> connection;
        std::vector<std::int64_t> records;  // the file record of each buffer row
    };
    const Page& page(DocumentPage kind) const { return m_pages[std::size_t(kind)]; }
    Page& page(DocumentPage kind) { return m_pages[std::size_t(kind)]; }

    CommitmentRegisterNames m_names;
    DocumentBuffers m_buffers;
    std::array<Page, 3> m_pages;
};
