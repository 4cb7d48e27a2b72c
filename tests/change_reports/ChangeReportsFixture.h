#pragma once

#include "EstimatePrintsFixture.h"

#include "budget/certificates/EstimateChangeBuilders.h"
#include "budget/certificates/prints/ChangeReportFrame.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <ostream>

// The estimate prints' demo database (a state budget, KVK 230, the network of
// Fpo.dbf, the departments of NDI, messages recorded, prints captured) with
// this year's change table of allocations and the progress window's lines
// kept.
class ChangeReportsTest : public EstimatePrintsTest {
public:
    // One change row of a certificate; sums by field name ("SUTVG", "S101" ...).
    struct Change {
        const char* budget = "9900000000";
        int nr = 7;
        const char* nom = "15";
        QDate dat{2024, 3, 5};
        int kvk = 230;
        int kpol = 104512;
        int uor = 10;
        int vor = 0;
        qint64 kpk = 0;
        qint64 kfk = 0;
        int kekv = 0;
        int sk = 10;
        int srk = 3;
        QVariantMap sums;
    };

protected:
    ChangeReportsTest();

    // The year table of change rows of a kind of the register `source`, of
    // the year of the fixture's day (which the tests' builders are given
    // too: the clock may turn to another year during a test), created empty.
    QString changeTable(ScheduleKind kind = ScheduleKind::Allocations) const;
    void addChange(const Change& change, ScheduleKind kind = ScheduleKind::Allocations);

    // A picker that confirms the certificate of that number (and register
    // number and institution, when given); it remembers the lists it was
    // shown.
    CertificateChoice pick(const QString& nom, int nr = 0, int kpol = 0);
    CertificateChoice cancel();

    // ZminrTmp.dbf in stored order, a line per row:
    // "Kpkr/Kfkr/Kekvr uor=Uorr kpol=Kpolr srk=Srkr: Sutvgr Sutvsgr".
    QStringList workRows(const QString& extraColumns = {}) const;
    // The same of ZminmTmp.dbf with its year total and January:
    // "...: Sutvrr Sutv1r"; an empty value reads "null".
    QStringList planWorkRows(const QString& extraColumns = {}) const;

    // The register whose change tables addChange writes.
    changereport::SourceRegister source = changereport::SourceRegister::Ministry;
    RecordingProgress progress;
    // The certificate lists the pickers were shown ("NR NOM yyyy-mm-dd SK",
    // with " KPOL name" on the lists by institution).
    QList<QStringList> shownLists;
};

// Lists of rows print one line each when a comparison fails.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "\n  " << list.join(QStringLiteral("\n  ")).toStdString();
}
QT_END_NAMESPACE

#define REQUIRE_PDF_TOOLS() \
    if (!pdfTools())        \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"
