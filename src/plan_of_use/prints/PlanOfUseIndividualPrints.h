#pragma once

#include "budget/certificates/BasisText.h"
#include "budget/certificates/prints/CertificateRules.h"
#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintSources.h"
#include "core/registers/EditMode.h"
#include "core/values/Money.h"
#include "plan_of_use/PlanOfUseChangeNotices.h"
#include "plan_of_use/PlanOfUseIndividualBuilders.h"
#include "plan_of_use/prints/PlanOfUsePrintSources.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The prints of one institution's plan of use and the notices of its change
// documents, one form per combination of KEKVB, programme and function code:
//   - "План використання " (printAnnualIndividual): TfrmR_iPlanVrPr over
//     ZpvriTmp.Dbf (portrait): approved in the sum of its expenditure total,
//     in figures and in words from one kopeck value, agreed by the fund
//     manager; the lines numbered "1", "1.1" ... "1.4", the names styled by
//     their code;
//   - "Помісячний план використання " (printMonthlyIndividual) and "...  СФ"
//     (printMonthlySpecialFundIndividual): TfrmR_iPlanVmPr over ZpvmiTmp.Dbf
//     (landscape), the months and the year of each code and their total
//     "УСЬОГО", approved in that year total;
//   - "Довідка про зміни до плану використання " (printAnnualChangeNotices):
//     TfrmR_iPlanVrZmPr over ZmvriTmp.Dbf, the annual form as a notice with
//     the basis line, after the basis dialog;
//   - "Довідка про зміни до поміс. плану використання "
//     (printMonthlyChangeNotices): TfrmR_iPlanVmZmPr over ZmvmiTmp.Dbf, the
//     monthly form as a notice with its fund and the document's number and
//     date (dd.MM.yyyy) after the stored basis.
// The plan prints serve individual estimates (Vrosp "інд.") of one
// institution; otherwise they say so. A build that fails prints nothing.

// ---- Print-time rules ---------------------------------------------------------

// "1" for the expenditure total 17, "1.1" for 2000, "1.2" for 3000, "1.3" for
// 4110, "1.4" for 4210, otherwise empty.
QString PlanOfUseLineNumber(qint64 code);
// The name's style by the code; nothing keeps the style of the line before.
std::optional<changereport::TextStyle> PlanOfUseNameStyle(qint64 code);
// The general fund's cell from the text its mask made: "x" for a zero of a
// line whose code is not 10 or 12 and not four digits long (the total 17);
// else, with kopecks, two decimals only when there are kopecks.
QString PlanOfUseGeneralText(const QString& maskedText, qint64 code, bool kopecks);
// The special fund's cell: "x" for a zero of the line 12; otherwise as any
// amount (PlanOfUseAmountText).
QString PlanOfUseSpecialText(const QString& maskedText, qint64 code, bool kopecks);
// An amount cell: with kopecks two decimals only when there are kopecks,
// otherwise as the mask made it; a zero prints "0".
QString PlanOfUseAmountText(const QString& maskedText, bool kopecks);
// The approved sum in figures ("1 700 грн.", "1 700.25 грн." with kopecks
// shown when SumK is "коп.").
QString ApprovedSumFigures(Money sum, bool kopecks);
// The monthly notice's basis line: the stored basis, then "Довідка №", the
// number and " від " with the date as dd.MM.yyyy.
QString MonthNoticeBasisLine(const QString& basis, const QString& nom, const QDate& dat);
// The name of the programme or function code of a local budget's line by
// VidB: "ДБ" the state programme, "ПКВМБ" the local programme, otherwise the
// function code; trimmed, letters repaired, empty when there is none.
QString PlanProgrammeName(const EstimatePrintSources& sources, const QString& code);
// The local programme's name label: one line per 80 characters rounded up,
// at least one, at most two for VidB "ДБ" and four otherwise, 18 units each.
int ProgrammeNameHeight(const QString& name, const QString& vidB);

// ---- Forms ---------------------------------------------------------------------

// The basis a notice prints (BasisText) and the mode it was asked in, which
// picks the default wording of its line; a plan prints none.
struct NoticeBasis {
    QString text;
    EditMode editMode = EditMode::Change;
};

// `day` of the forms: the day the register built the rows for, whose year
// the head names.
class AnnualPlanOfUseForm : public EstimatePrintForm {
public:
    AnnualPlanOfUseForm(const QString& formName, bool notice, const ReportDataSet& rows, EstimatePrintSources sources,
                        const QDate& day, NoticeBasis basis = {});

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);

    bool m_notice = false;
    EstimatePrintSources m_sources;
    QDate m_day;
    NoticeBasis m_basis;
    bool m_kopecks = false;
    Money m_approved;
    changereport::TextStyle m_nameStyle;
};

class MonthlyPlanOfUseForm : public EstimatePrintForm {
public:
    MonthlyPlanOfUseForm(const QString& formName, bool notice, const ReportDataSet& rows, EstimatePrintSources sources,
                         const QDate& day, NoticeBasis basis = {});

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);
    bool beforeSummary(BandContext& band);

    bool m_notice = false;
    EstimatePrintSources m_sources;
    QDate m_day;
    NoticeBasis m_basis;
    bool m_kopecks = false;
    Money m_approved;
};

class TfrmR_iPlanVrPr : public AnnualPlanOfUseForm {
public:
    TfrmR_iPlanVrPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : AnnualPlanOfUseForm(QStringLiteral("TfrmR_iPlanVrPr"), false, rows, std::move(sources), day)
    {
    }
};
class TfrmR_iPlanVrZmPr : public AnnualPlanOfUseForm {
public:
    TfrmR_iPlanVrZmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day, NoticeBasis basis)
        : AnnualPlanOfUseForm(QStringLiteral("TfrmR_iPlanVrZmPr"), true, rows, std::move(sources), day,
                              std::move(basis))
    {
    }
};
class TfrmR_iPlanVmPr : public MonthlyPlanOfUseForm {
public:
    TfrmR_iPlanVmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day)
        : MonthlyPlanOfUseForm(QStringLiteral("TfrmR_iPlanVmPr"), false, rows, std::move(sources), day)
    {
    }
};
class TfrmR_iPlanVmZmPr : public MonthlyPlanOfUseForm {
public:
    TfrmR_iPlanVmZmPr(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day, NoticeBasis basis)
        : MonthlyPlanOfUseForm(QStringLiteral("TfrmR_iPlanVmZmPr"), true, rows, std::move(sources), day,
                               std::move(basis))
    {
    }
};

// The statements that read the four work tables in the order they were written.
QString IndividualAnnualPlanOfUseQuery();
QString IndividualMonthlyPlanOfUseQuery();
QString AnnualNoticeQuery();
QString MonthlyNoticeQuery();

// ---- Print entries -----------------------------------------------------------
// The builder has filled the table for the combination; an empty table says
// "По КПК: <Kpk>; КФК: <Kfk> інформація відсутня !".

void PrintIndividualAnnualPlanOfUse(const PlanOfUsePrintSources& d, qint64 kekvb, qint64 kpk, qint64 kfk);
void PrintIndividualMonthlyPlanOfUse(const PlanOfUsePrintSources& d, qint64 kekvb, qint64 kpk, qint64 kfk);
void PrintPlanOfUseChangeNotice(const PlanOfUsePrintSources& d, const NoticeBasis& basis, qint64 kekvb, qint64 kpk,
                                qint64 kfk);
void PrintPlanOfUseMonthChangeNotice(const PlanOfUsePrintSources& d, const NoticeBasis& basis, qint64 kekvb, qint64 kpk,
                                     qint64 kfk);

// ---- Commands ------------------------------------------------------------------

// The plan prints: Vrosp must be "інд." (else "Установіть вид кошторису:
// індивідуальний в меню Налаштування"), the plan must hold one institution
// (more: "Плану використання містять дані по N розпорядниках коштів. Звіт
// формуватися не буде!", the monthly ones "План використання містить дані
// по N ..."; none: nothing).
void printAnnualIndividual(const PlanOfUsePrintSources& d, PlanOfUseIndividualBuilder& builder, const QString& vrosp);
void printMonthlyIndividual(const PlanOfUsePrintSources& d, PlanOfUseIndividualBuilder& builder, const QString& vrosp);
void printMonthlySpecialFundIndividual(const PlanOfUsePrintSources& d, PlanOfUseIndividualBuilder& builder,
                                       const QString& vrosp);

// What the notice commands need of the register window and the settings.
struct NoticePrintRequest {
    QString vrosp;             // "звед." or "інд."
    CertificateChoice choose;  // SelectCertificateByKpol
    // AskBasisText: the basis the user confirms in the dialog opened in the
    // mode given (the default it offers goes by the mode).
    std::function<QString(EditMode editMode)> askBasis;
    QString storedBasis = {};  // BasisText: the basis last confirmed
};

// The notices: Vrosp must be "інд." as above; the annual one asks for the
// basis (mode 11) before each notice, the monthly one prints the stored basis.
void printAnnualChangeNotices(const PlanOfUsePrintSources& d, PlanOfUseNoticeBuilder& builder,
                              const NoticePrintRequest& request);
void printMonthlyChangeNotices(const PlanOfUsePrintSources& d, PlanOfUseNoticeBuilder& builder,
                               const NoticePrintRequest& request);
