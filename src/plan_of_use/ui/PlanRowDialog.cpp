#include "plan_of_use/ui/PlanRowDialog.h"

#include "plan_of_use/PlanChangeDocument.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

PlanRowDialog::PlanRowDialog(QWidget* parent) : RowCodesDialog(parent) {}

void PlanRowDialog::bindCodes(PlanRowEntry& entry)
{
    m_entry = &entry;
    m_kekvb = findChild<QLineEdit*>(QStringLiteral("cxKekvb"));
    RowCodesDialog::bindCodes(entry);
}

void PlanRowDialog::bindDocument(PlanChangeDocument& document, std::function<std::optional<PlanField>()> numberLeft,
                                 std::function<std::optional<PlanField>()> dateLeft)
{
    m_document = &document;
    m_number = findChild<QLineEdit*>(QStringLiteral("cxNdov"));
    m_date = findChild<QDateEdit*>(QStringLiteral("Dat"));
    m_kpolName = findChild<QLineEdit*>(QStringLiteral("Panel7"));
    ShowDate(m_date, QDate());
    onLeave(m_number, [this, numberLeft] { runCheck(numberLeft); });
    onLeave(m_date, [this, dateLeft] { runCheck(dateLeft); });
    connect(findChild<QToolButton*>(QStringLiteral("bToday")), &QToolButton::clicked, this,
            [this] { m_date->setDate(QDate::currentDate()); });
}

void PlanRowDialog::readCodes()
{
    RowCodesDialog::readCodes();
    if (m_document) {
        m_document->setNumber(m_number->text());
        m_document->setDate(DateOf(m_date));
    }
}

void PlanRowDialog::showCodes()
{
    RowCodesDialog::showCodes();
    m_kekvb->setText(m_entry->fields().kekvb);
    if (m_document) {
        m_number->setText(m_document->number());
        ShowDate(m_date, m_document->date());
        m_kpolName->setText(m_entry->fields().kpolName);
        m_kpolName->setCursorPosition(0);  // a long name shows its beginning
    }
}

QWidget* PlanRowDialog::widgetOf(PlanField field) const
{
    if (field == PlanField::Number && m_number)
        return m_number;
    if (field == PlanField::Date && m_date)
        return m_date;
    return RowCodesDialog::widgetOf(field);
}
