#pragma once

#include "core/Money.h"

#include <QLineEdit>

class QRegularExpressionValidator;

// A right-aligned field for a sum of money: typed with a point or a comma,
// in whole hryvnias or with kopecks (SumFormat.h), shown with its thousands
// grouped once the focus leaves it. Read-only totals use it as well. The
// field keeps the sum it was given: a stored 48 500.50 shown as "48 501" in
// whole hryvnias reads back as 48 500.50 until the user types another sum.
class SumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SumEdit(QWidget* parent = nullptr);

    // Whole hryvnias (the default) or two decimals; the shown sum follows.
    void setWithKopecks(bool withKopecks);
    bool withKopecks() const { return m_withKopecks; }

    // The sum typed; text that is not a sum reads as 0.
    Money value() const;
    void setValue(Money amount);

signals:
    // The user changed the sum (every keystroke).
    void valueEdited(Money amount);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_withKopecks = false;
    QRegularExpressionValidator* m_validator = nullptr;
    Money m_value;
    bool m_showing = false;  // setValue is putting its text in
};
