#pragma once

#include "budget/certificates/BasisText.h"
#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintSources.h"

#include <QDate>

// The general-fund plan change certificate of one institution and one pair
// of codes (TfrmR_iplanZmPr2, landscape) over ZminmTmp.dbf as the builder
// wrote it: "ДОВІДКА про зміни до плану асигнувань (за винятком надання
// кредитів з бюджету)  загального фонду бюджету", the approval block, the
// institution and its codes, the basis line, one line per economic code with
// the twelve months and the year, "УСЬОГО" kept with the signatures and the
// three footnotes. Long amounts shrink their columns' font; the title is
// fitted to the names it prints.
class TfrmR_iplanZmPr2 : public EstimatePrintForm {
public:
    // `day`: the day the register built the rows for, the year of the title.
    TfrmR_iplanZmPr2(const ReportDataSet& rows, EstimatePrintSources sources, CertificateBasis basis, const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);
    bool beforeSummary(BandContext& band);

    EstimatePrintSources m_sources;
    CertificateBasis m_basis;
    QDate m_day;
    bool m_kopecks = false;
};

// The special-fund plan change certificate of one institution and one pair
// of codes (TfrmR_iplanZmPr2S, landscape) over ZmmsiTmp.dbf as the builder
// wrote it: "ДОВІДКА про зміни до плану спеціального фонду бюджету (за
// винятком власних надходжень бюджетних установ та відповідних видатків)",
// the head of the general-fund certificate, one line per row of the table
// (its totals, "у тому числі:" and the headings without a code) with the
// twelve months and the year, kept with the signatures and two footnotes.
// Long amounts shrink their columns' font; the programme's name is fitted.
class TfrmR_iplanZmPr2S : public EstimatePrintForm {
public:
    TfrmR_iplanZmPr2S(const ReportDataSet& rows, EstimatePrintSources sources, CertificateBasis basis,
                      const QDate& day);

private:
    bool beforeRow(BandContext& band);

    EstimatePrintSources m_sources;
    CertificateBasis m_basis;
    QDate m_day;
    bool m_kopecks = false;
};
