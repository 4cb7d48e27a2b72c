#include "estimates/prints/EstimatePrintForm.h"

#include "print/ReportLayoutReader.h"

EstimatePrintForm::EstimatePrintForm(const QString& formName, const ReportDataSet& rows)
    : m_report(LoadFormLayout(formName))
{
    m_report.setDataSet(&rows);
}
