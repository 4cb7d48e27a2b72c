#pragma once

#include "PrintTestSupport.h"

#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/Today.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The demo database opened as the program opens it (a state budget, KVK 230,
// the network of Fpo.dbf and the departments of NDI), with the work tables of
// the estimate prints made empty, messages recorded and the prints captured
// instead of previewed.
class EstimatePrintsTest : public ::testing::Test {
public:
    // One line of ZdbrTmp.dbf (or, with `plan`, of ZdbmTmp.dbf: the first sum
    // is the year total, then the months).
    struct Line {
        int srk = 3;
        int kvk = 230;
        int kpol = 0;
        int uor = 0;
        int vor = 0;
        qint64 kpk = 0;
        qint64 kfk = 0;
        int kekv = 0;
        int sk = 10;
    };
    // A roll-up line of the main fund manager: level 1, no institution, Uorr -2.
    static Line rollUp(qint64 kpk, qint64 kfk, int kekv = 0, int sk = 10);
    static Line row(int kpol, int uor, int vor, qint64 kpk, qint64 kfk, int kekv, int sk = 10);

protected:
    EstimatePrintsTest();

    // Sums by field name ("SUTVGR", "SUTVSGR", "S101R", "SUTVRR", "SUTV12R" ...).
    void addEstimateLine(const Line& line, const QVariantMap& sums);
    void addPlanLine(const Line& line, const QVariantMap& sums);

    // The PDF text of the one captured document (pdftotext -layout, blanks
    // squeezed); the PDF and its PNG pages stay in the test output folder.
    QString capturedText(const QString& name, int document = 0);
    // Whether the tools are there; a test that reads PDF text skips without them.
    static bool pdfTools();
    // Fails for each part the text lacks, showing the text.
    static void expectAll(const QString& text, const QStringList& parts);
    // The day a print's text was made on, among the test's days: the one
    // whose `stamp` the text shows.
    QDate printedOn(const QString& text, const std::function<QString(const QDate&)>& stamp) const;
    // The year of a print's titles ("на 2026 рік"): of the day it was printed on.
    int printedYear(const QString& text) const;

    // The program on a local budget of the demo set: its budget row chosen,
    // the classification kind set and the local departmental codes open.
    void useLocalBudget(const QString& code, const QString& vidB);

    // Read before anything is printed: before() is also the day whose year
    // tables the fixtures write and the builders of the tests read.
    const testsupport::Today today;
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink messages;
    printtest::CapturingPresenter presenter;
};

// Blanks (ordinary and non-breaking) squeezed to one.
QString Squeezed(const QString& text);

// How often a text occurs.
int Occurrences(const QString& text, const QString& part);

// The lines of the progress window as a print leaves them.
using testsupport::RecordingProgress;
