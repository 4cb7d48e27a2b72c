#include "estimates/prints/EstimatePrintForm.h"

#include "core/ProgramValues.h"
#include "estimates/prints/EstimatePrintRules.h"
#include "print/ReportLayoutReader.h"

EstimatePrintForm::EstimatePrintForm(const QString& formName, const ReportDataSet& rows)
    : m_report(LoadFormLayout(formName))
{
    m_report.setDataSet(&rows);
}

void WriteInstitutionSignatures(BandContext& band)
{
    const ProgramValues& program = Program();
    band.element(QStringLiteral("qrPKeru")).text = estimateprint::PostText(program.PKeru);
    band.element(QStringLiteral("qrKeru")).text = program.Keru.trimmed();
    band.element(QStringLiteral("qrPBuh")).text = estimateprint::PostText(program.PBuh);
    band.element(QStringLiteral("qrBuh")).text = program.Buh.trimmed();
}
