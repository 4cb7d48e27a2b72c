#pragma once

#include "budget/certificates/BasisText.h"
#include "budget/certificates/prints/CertificateRules.h"
#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintSources.h"

#include <QDate>

// The two sheets of the estimate change certificate of one institution and
// one pair of codes, over ZmnriTmp.dbf in the order the builder wrote it:
//   - TfrmR_ikoshtZmPr2 (portrait): "ДОВІДКА про зміни до кошторису", the
//     approval block, the institution and its codes, the basis line, one line
//     per row (code, name, general fund, special fund, both), the
//     signatures and the footnotes;
//   - TfrmR_ikoshtZMzsfPr2 (landscape): "Зведення показників спеціального
//     фонду кошторису", the special fund of each total and economic-code row
//     split into fees, other own receipts and other receipts.
// The title is fitted to the names it prints; the name column keeps its
// style from row to row until a row code sets another.

class TfrmR_ikoshtZmPr2 : public EstimatePrintForm {
public:
    // `day`: the day the register built the rows for, the year of the title.
    TfrmR_ikoshtZmPr2(const ReportDataSet& rows, EstimatePrintSources sources, CertificateBasis basis,
                      const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);

    EstimatePrintSources m_sources;
    CertificateBasis m_basis;
    QDate m_day;
    bool m_kopecks = false;
    changereport::TextStyle m_nameStyle;  // as the design sets the name column
};

class TfrmR_ikoshtZMzsfPr2 : public EstimatePrintForm {
public:
    TfrmR_ikoshtZMzsfPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);
    // The name on the programme line the budget prints: the state or local
    // programme's, or the function's by function codes, of the band's row.
    QString getKKKName(const BandContext& band) const;

    EstimatePrintSources m_sources;
    QDate m_day;
    bool m_kopecks = false;
    changereport::TextStyle m_nameStyle;
    changereport::TextStyle m_codeStyle;
};
