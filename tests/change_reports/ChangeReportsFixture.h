#pragma once

#include "PrintTestSupport.h"

#include "change_reports/EstimateChangeBuilders.h"
#include "core/Progress.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <ostream>

// The demo database opened as the program opens it (a state budget, KVK 230,
// the network of Fpo.dbf, the departments of NDI) with this year's change
// table of allocations, messages recorded, the prints captured instead of
// previewed and the progress window's lines kept.
class ChangeReportsTest : public ::testing::Test, public ProgressSink {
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
    ~ChangeReportsTest() override;

    // The year table of change rows of a kind (this year's), created empty.
    QString changeTable(ScheduleKind kind = ScheduleKind::Allocations) const;
    void addChange(const Change& change, ScheduleKind kind = ScheduleKind::Allocations);

    // A picker that confirms the certificate of that number (and register
    // number, when given); it remembers the lists it was shown.
    CertificateChoice pick(const QString& nom, int nr = 0);
    CertificateChoice cancel();

    // ZminrTmp.dbf in stored order, a line per row:
    // "Kpkr/Kfkr/Kekvr uor=Uorr kpol=Kpolr srk=Srkr: Sutvgr Sutvsgr".
    QStringList workRows(const QString& extraColumns = {}) const;

    // The PDF text of a captured document (pdftotext -layout, blanks
    // squeezed); the PDF and its PNG pages stay in the test output folder.
    QString capturedText(const QString& name, int document = 0);
    static bool pdfTools();

    // The program on a local budget of the demo set.
    void useLocalBudget(const QString& code, const QString& vidB);

    // ProgressSink
    void show(const QString& text) override { progressLines = QStringList{text}; progressVisible = true; }
    void add(const QString& text) override { progressLines << text; progressVisible = true; }
    void hide() override { progressVisible = false; }
    void gaugeStart(int, int, int, const QString&) override {}
    void gaugeStep(const QString&) override {}
    void gaugeHide() override {}

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink messages;
    printtest::CapturingPresenter presenter;
    QStringList progressLines;
    bool progressVisible = false;
    // The certificate lists the pickers were shown ("NR NOM yyyy-mm-dd SK").
    QList<QStringList> shownLists;
};

// Lists of rows print one line each when a comparison fails.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "\n  " << list.join(QStringLiteral("\n  ")).toStdString();
}
QT_END_NAMESPACE

// Blanks (ordinary and non-breaking) squeezed to one.
QString Squeezed(const QString& text);

#define REQUIRE_PDF_TOOLS()                                                   \
    if (!pdfTools())                                                          \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"
