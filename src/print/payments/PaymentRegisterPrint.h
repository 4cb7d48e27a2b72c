#pragma once

#include "print/Report.h"

#include <QString>

#include <vector>

// The register of payment orders of an exchange file for the servicing
// body, followed by its totals by account and economic code.

// The totals by (NLSA, economic code) of the orders: each order adds
// (KEKV, S1) and, where their sums are not 0, (KEKV1, S2), (KEKV2, S3) and
// (KEKV3, S4). Lines keep the order in which they were first met. The
// totals table gets the fields NLSA, KEKV and S1; returns the number of
// orders.
int SumByNlsaKekv(const ReportDataSet& orders, TableDataSet& totals);

class TfrmR_ZPRPrint {
public:
    explicit TfrmR_ZPRPrint(const ReportDataSet& orders);

    const TableDataSet& totals() const { return dxMemR_ZPS; }
    ReportDocument render();

private:
    // The register's layout and its totals' layout, read from one file.
    TfrmR_ZPRPrint(const ReportDataSet& orders, std::vector<ReportLayout> layouts);

    bool beforeTitle(BandContext& band);
    bool beforeOrder(BandContext& band);
    bool beforeTotalsSummary(BandContext& band);

    const ReportDataSet& m_orders;
    TableDataSet dxMemR_ZPS;
    int m_orderCount = 0;
    Report m_register;
    Report m_totals;
};

// "0" for fund code 1, "1" for 7, any other code as it is.
QString FundCodeText(const QVariant& sk);

// Prints the register of the payment exchange file in the folder; an empty
// file prints nothing. A file that cannot be read is reported.
void PrintExchangePaymentRegister(const QString& fileName, const QString& folder);
// The same over rows already read (the viewer's buffer of the file).
void PrintPaymentRegister(const ReportDataSet& orders);
