#pragma once

#include "budget/certificates/prints/ChangeReportFrame.h"
#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/SummaryPrintForm.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The print forms of the registers of changes to the annual estimate by one
// certificate, over ZminrTmp.dbf as a builder of either change register
// fills it:
//   - TfrmR_koshtZmPr: the summary register (general fund, special fund,
//     their sum), roll-up lines first, then each regional department,
//     district department and institution with their totals;
//   - TfrmR_koshtZmZsfPr: its special-fund part by receipt (twelve columns);
//   - TfrmR_ikoshtZmPr and TfrmR_ikoshtZmZsfPr: the register of one
//     institution and its special-fund part, one line per row, no totals.
// The summary forms are the estimates' summary form with the register's
// title (budget block, register line, certificate line); a row of
// departmental code 0 neither counts nor prints in them. The individual forms
// take their dates and codes from the first row.

// The title lines between the register line and the certificate line, for
// the first row and the day the register built the rows for.
using ChangeSubjectLines = std::function<QStringList(const BandContext&, const QDate& day)>;

// The summary form of a register of changes: the estimates' summary form
// with the register's title lines (the register line dated with the day the
// register built the rows for, `subjectLines`, the certificate line of the
// summary or of the special-fund register) and the budget block of a local
// budget; a row of departmental code 0 neither counts nor prints.
SummaryPrintDesign ChangeRegisterDesign(const QString& formName, const ChangeSubjectLines& subjectLines,
                                        changereport::SourceRegister source, bool specialFund,
                                        const EstimatePrintSources& sources);

// `day` of the forms below: the day the register built the rows for.
class TfrmR_koshtZmPr : public SummaryPrintForm {
public:
    TfrmR_koshtZmPr(const ReportDataSet& rows, EstimatePrintSources sources, changereport::SourceRegister source,
                    const QDate& day);
};

class TfrmR_koshtZmZsfPr : public SummaryPrintForm {
public:
    TfrmR_koshtZmZsfPr(const ReportDataSet& rows, EstimatePrintSources sources, changereport::SourceRegister source,
                       const QDate& day);
};

// The columns and wording that tell the two individual forms apart.
struct IndividualChangeDesign {
    QString formName;
    // The title lines between the register line and the certificate line.
    ChangeSubjectLines subjectLines;
    // The register line carries the day the register built the rows for,
    // else the row's date.
    bool registerDatedToday = false;
    QString territoryLabel;  // the title label of the territory code
    // The amount cells: each the sum of its fields.
    std::vector<std::pair<QString, QStringList>> amounts;
    QString kopecksMask;  // the cells' mask when SumK is "коп."
};

class IndividualChangeForm : public EstimatePrintForm {
public:
    IndividualChangeForm(IndividualChangeDesign design, const ReportDataSet& rows, EstimatePrintSources sources,
                         const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);

    IndividualChangeDesign m_design;
    EstimatePrintSources m_sources;
    QDate m_day;
    bool m_kopecks = false;
};

IndividualChangeDesign IndividualEstimateChangeDesign();
IndividualChangeDesign IndividualSpecialFundChangeDesign();

class TfrmR_ikoshtZmPr : public IndividualChangeForm {
public:
    TfrmR_ikoshtZmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : IndividualChangeForm(IndividualEstimateChangeDesign(), rows, std::move(sources), day)
    {
    }
};

class TfrmR_ikoshtZmZsfPr : public IndividualChangeForm {
public:
    TfrmR_ikoshtZmZsfPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : IndividualChangeForm(IndividualSpecialFundChangeDesign(), rows, std::move(sources), day)
    {
    }
};
