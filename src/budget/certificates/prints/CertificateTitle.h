#pragma once

#include "budget/prints/EstimatePrintSources.h"
#include "print/Report.h"

#include <QDate>
#include <QString>

// The head of the change certificates of one institution, read from the
// first row of the work table: the kind of budget, the institution (ЄДРПОУ
// code and name), the departmental code with the main fund manager's name,
// and the programme lines: the state programme for a state budget, the
// local programme or function code for a local one (the other line stays
// empty). The three certificate forms name these elements alike (qrBudgetKind,
// qrKokpo, qrNkpol, qrKvk, qrNameVk, qrKpk, qrNameKpk, qrKpkMb, qrNameKpkMb).
namespace changereport {

struct CertificateTitle {
    QString budgetKind;  // "державний бюджет" or "місцевий"
    QString kokpo;
    QString institution;
    QString kvk;
    QString department;
    QString stateCode;  // the state budget's line
    QString stateName;
    QString localCode;  // a local budget's line
    QString localName;

    // The programme's name of whichever line the budget prints.
    QString programmeName() const { return stateName + localName; }
};

// The codes' texts: a zero code prints empty where `zeroCodesEmpty` says so,
// else in zeros.
CertificateTitle CertificateTitleOf(const BandContext& band, const EstimatePrintSources& sources, bool zeroCodesEmpty);
void WriteCertificateTitle(BandContext& band, const CertificateTitle& title);

// The head of a certificate signed for approval: the title above, the
// approval block (the head's post qrPKer and name qrKer) and the year line
// (qrYear) of `day`, the day the register built the rows for.
CertificateTitle WriteApprovedCertificateHead(BandContext& band, const EstimatePrintSources& sources,
                                              bool zeroCodesEmpty, const QDate& day);

// The fields of one title line fitted to a height: they keep their top, and
// what stands below them (the line under them first) moves down as far as
// they grow (their design height is the smallest they take).
void FitDown(BandContext& band, const QStringList& fields, double height);
// A field fitted to a height so that it ends `gap` units above the line
// under it, which stays (its design height is the largest it takes); the
// fields named with it take its top.
void FitAbove(BandContext& band, const QString& field, double height, const QString& line, double gap,
              const QStringList& alongside);
// The programme's name fitted so, its code taking its top: on the line the
// budget prints, or on both lines.
enum class ProgrammeLines { OfTheBudget, Both };
void FitProgrammeNames(BandContext& band, double height, double gap, ProgrammeLines lines);

}  // namespace changereport
