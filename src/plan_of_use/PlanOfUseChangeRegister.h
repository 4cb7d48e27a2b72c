#pragma once

#include "db/MemTable.h"
#include "plan_of_use/PlanOfUseRegister.h"

#include <QStringList>

// The logic of the register of the plan of use's change documents
// TfrmR_PlanvZm over Zmpv_<yy>.dbf: the plan of use register's code field,
// load, forms, save and delete over the change rows (dxMemZmPv_gg), whose
// key holds the document number NOM besides the plan's codes, and the field
// of document numbers cxNom that narrows the load to one document.
class PlanOfUseChangeRegister : public PlanOfUseRegister {
public:
    PlanOfUseChangeRegister(const PlanOfUseSources& sources, MemTable& buffer,
                            const QDate& today = QDate::currentDate());

    // The change documents of the year that the exchange file lists for
    // marking (OP, NOM, DAT).
    MemTable dxMemNDov;

    // The first item of cxNom: every document.
    static QString allDocuments();

    // Window shown: besides the plan register's opening, the numbers of the
    // stored documents for cxNom, which shows "ВСІ довідки".
    void open() override;

    // cxNom's items: "ВСІ довідки", then each number of the table as read
    // when the window was shown.
    QStringList numbers() const { return m_numbers; }
    QString number() const { return m_number; }
    void setNumber(const QString& text) { m_number = text; }

    // "Виправити": the annual change form for SK 10, the monthly one for 11
    // and 12; no other kind has a change form.
    PlanRowForm prepareChange() override;

private:
    // "ВСІ довідки" loads every row with a number; a number typed or chosen
    // loads the rows of exactly that number.
    QString loadCondition() const override;
    void bindLoad(SqlQuery& query) const override;
    bool allChosen() const;

    QStringList m_numbers;
    QString m_number;
};
