#pragma once

#include "print/Report.h"
#include "print/payments/BankNames.h"

#include <QString>

#include <optional>

class MemTable;

// The printed payment order, form "0410001": one detail band per order.
// TfrmR_ZPDPrint puts two identical copies of an order on an A4 page,
// TfrmR_ZPDPrint1 one copy. Every cell reads the orders' dataset: the
// register's query of its current order (the columns of PM.dbf) or an
// exchange file (which adds IBANA and IBANK).
class TfrmR_ZPDPrint {
public:
    TfrmR_ZPDPrint(const ReportDataSet& orders, const BankNames& banks);
    virtual ~TfrmR_ZPDPrint() = default;

    Report& report() { return m_report; }
    ReportDocument render() { return m_report.render(); }

protected:
    // Where the account cell stands: narrow beside the bank code cells, or
    // widened over them when the order has no bank code.
    struct AccountPlaces {
        double narrowLeft, narrowWidth, narrowTextLeft, narrowTextWidth;
        double wideLeft, wideWidth, wideTextLeft, wideTextWidth;
    };
    TfrmR_ZPDPrint(const QString& formName, const AccountPlaces& places, const ReportDataSet& orders,
                   const BankNames& banks);

private:
    bool beforeOrder(BandContext& band);
    void layoutAccount(BandContext& band, const QString& side, const QString& account, const QString& mfo,
                       const std::optional<QString>& iban);
    QString bankName(BandContext& band, const QString& mfoField, const QString& ibanField,
                     const QString& accountField) const;

    Report m_report;
    AccountPlaces m_places;
    const BankNames& m_banks;
};

class TfrmR_ZPDPrint1 : public TfrmR_ZPDPrint {
public:
    TfrmR_ZPDPrint1(const ReportDataSet& orders, const BankNames& banks);
};

// The order's date as the form prints it: "від 05 березня 2024р.".
QString PaymentOrderDateText(const QDate& date);

// Prints the register's current order (its query of PM.dbf, one row) in
// the two-copy form and shows the preview. The register passes its open
// query's rows: PrintRegisterPaymentOrder(qrSelR_ZP1->rows()).
void PrintRegisterPaymentOrder(const ReportDataSet& qrSelR_ZP1);
void PrintRegisterPaymentOrder(const MemTable& qrSelR_ZP1);
// Every order of a payment exchange file in the folder, two copies a page;
// an empty file prints nothing and says nothing. A file that cannot be read
// is reported with its error.
void PrintExchangePaymentOrders(const QString& fileName, const QString& folder);
// The same with one copy a page.
void PrintExchangePaymentOrdersOnePerPage(const QString& fileName, const QString& folder);
