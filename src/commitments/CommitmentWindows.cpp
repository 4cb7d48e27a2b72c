#include "commitments/CommitmentWindows.h"

#include "commitments/CommitmentBalancePrints.h"
#include "commitments/CommitmentEntry.h"
#include "commitments/CommitmentRegister.h"
#include "commitments/TfrmCommitFin.h"
#include "commitments/TfrmCommitUr.h"
#include "commitments/TfrmR_ZalDoc.h"
#include "core/Messages.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "print/MemTableDataSet.h"
#include "print/ui/ReportPreview.h"

#include <QApplication>

void OpenLegalCommitmentForm(CommitmentRegister& documents, MemTable& buffer, int mode)
{
    TfrmCommitUr form(documents, buffer, QApplication::activeWindow());
    if (form.prepare(mode))
        form.exec();
}

void OpenLegalCommitmentForm(DocumentRegister& documents, MemTable& buffer, int mode)
{
    DocumentsOfRegister access(documents);
    OpenLegalCommitmentForm(access, buffer, mode);
}

void OpenFinCommitmentForm(CommitmentRegister& documents, MemTable& buffer, int mode)
{
    TfrmCommitFin form(documents, buffer, QApplication::activeWindow());
    if (form.prepare(mode))
        form.exec();
}

void OpenFinCommitmentForm(DocumentRegister& documents, MemTable& buffer, int mode)
{
    DocumentsOfRegister access(documents);
    OpenFinCommitmentForm(access, buffer, mode);
}

void ShowCommitmentBalances(CommitmentRegister& documents, int kind)
{
    TfrmR_ZalDoc form(documents.account(), documents.endDate(), kind, QApplication::activeWindow());
    form.exec();
}

void ShowCommitmentBalances(DocumentRegister& documents, int kind)
{
    DocumentsOfRegister access(documents);
    ShowCommitmentBalances(access, kind);
}

namespace {

template <typename Form>
void printWorkTable(const QString& workTable, const QDate& endDate)
{
    try {
        SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"%1\"").arg(workTable));
        query.open();
        const MemTableDataSet rows(query.rows());
        Form form(rows, endDate);
        PresentReport(form.render());
        query.close();
    } catch (const std::exception&) {
        ShowQueryFailure();
    }
}

}  // namespace

void PrintLegalCommitmentBalances(const QDate& endDate)
{
    printWorkTable<TfrmR_ZalZPr>(CommitmentBalances::workTableOf(CommitmentBalances::Tab::Legal), endDate);
}

void PrintFinCommitmentBalances(const QDate& endDate)
{
    printWorkTable<TfrmR_ZalZFPr>(CommitmentBalances::workTableOf(CommitmentBalances::Tab::Financial), endDate);
}
