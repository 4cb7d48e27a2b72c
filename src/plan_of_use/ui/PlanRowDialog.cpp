#include "plan_of_use/ui/PlanRowDialog.h"

#include <QLineEdit>

PlanRowDialog::PlanRowDialog(QWidget* parent) : RowCodesDialog(parent) {}

void PlanRowDialog::bindCodes(PlanRowEntry& entry)
{
    m_entry = &entry;
    m_kekvb = findChild<QLineEdit*>(QStringLiteral("cxKekvb"));
    RowCodesDialog::bindCodes(entry.codes());
}

void PlanRowDialog::showCodes()
{
    RowCodesDialog::showCodes();
    m_kekvb->setText(m_entry->fields().kekvb);
}

std::optional<RowField> PlanRowDialog::codeLeft(RowField field)
{
    switch (field) {
    case RowField::Uor: return m_entry->uorLeft();
    case RowField::Kpol: return m_entry->kpolLeft();
    case RowField::Kpk: return m_entry->kpkLeft();
    case RowField::Kfk: return m_entry->kfkLeft();
    case RowField::Kekv: return m_entry->kekvLeft();
    default: break;
    }
    return std::nullopt;
}

void PlanRowDialog::acSaveExecute()
{
    readFields();
    const PlanRowSave result = m_entry->save();
    if (result.saved && !m_entry->adding()) {
        accept();
        return;
    }
    showFields();
    if (result.focus)
        focusField(widgetOf(*result.focus));
}

void PlanRowDialog::acClearExecute()
{
    readFields();
    m_entry->clear();
    showFields();
    focusField(codeField());
}
