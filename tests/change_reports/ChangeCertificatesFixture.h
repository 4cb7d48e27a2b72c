#pragma once

#include "ChangeReportsFixture.h"

#include "budget/certificates/ChangeCertificateBuilders.h"
#include "datamodule/Tdm.h"

#include <QList>
#include <QString>
#include <QStringList>

// The demo database with this year's change tables of allocations and of
// their other receipts, the economic codes the certificates name added to
// NDI's dictionary, and a certificate builder of the Ministry of Finance
// register whose prints are snapshots of the work table.
class ChangeCertificatesTest : public ChangeReportsTest {
public:
    // One other-receipts row of a change row (Zmnvf_gg.dbf, or Zmnvg_gg.dbf of
    // the main fund manager's register).
    struct OtherReceipt {
        const char* nom = "15";
        int kpol = 104512;
        qint64 kpk = 2301040;
        qint64 kfk = 0;
        int kfd = 0;
        int kfb = 0;
        double sutvf = 0;
        int kvk = 230;
        QVariantMap months{};  // "SUTVF1" ... "SUTVF12"
    };

protected:
    ChangeCertificatesTest();

    void addOtherReceipt(const OtherReceipt& receipt);

    // Confirms the list row of that certificate number and institution.
    CertificateChoice pickOf(const QString& nom, int kpol = 104512) { return pick(nom, 0, kpol); }

    // A pair printer that keeps the work table as the print would read it.
    PairPrint snapshotOf(const QString& table);

    // ZmnriTmp.dbf in stored order: "code: general special total" (sums as
    // stored, blanks around names trimmed) and, with `names`, " name"
    // repaired as the print repairs it.
    static QStringList certificateRows(bool names = false);
    // ZminmTmp.dbf in stored order: "code kpk/kfk kvk: year m1 ... m12".
    static QStringList planRows();
    // ZmmsiTmp.dbf in stored order: "code sk: year m1 ... m12 name" (the
    // name repaired as the print repairs it).
    static QStringList specialFundPlanRows();

    ChangeCertificateBuilder builder{dm().ADOConnection2, changereport::SourceRegister::Ministry, today.before()};
    QList<CertificatePair> printed;
    QList<QStringList> snapshots;
};
