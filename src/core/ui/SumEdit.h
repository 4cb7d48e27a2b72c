#pragma once

#include "core/Money.h"

#include <QLineEdit>
#include <QStringView>

class SumValidator;

// A right-aligned field for a sum of money: typed with a point or a comma,
// in whole hryvnias or with kopecks (SumFormat.h), or in thousands with
// three decimals (the certificates of the Ministry of Finance), shown with
// its thousands grouped once the focus leaves it. Read-only totals use it as
// well. The field keeps the sum it was given: a stored 48 500.50 shown as
// "48 501" in whole hryvnias reads back as 48 500.50 until the user types
// another sum.
class SumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SumEdit(QWidget* parent = nullptr);

    // Whole hryvnias (the default) or two decimals; the shown sum follows.
    void setWithKopecks(bool withKopecks);
    bool withKopecks() const { return m_withKopecks; }
    // Typed and shown in thousands with three decimals ("12.345" is 12 345
    // hryvnias); value() stays in hryvnias.
    void setInThousands(bool inThousands);
    // The width of the dBase column (N length.decimals) the sum is saved
    // into: a keystroke that would make the sum wider than the column holds
    // (its sign and point counted, in thousands as typed) is refused, so a
    // sum that cannot be stored is never typed. 0 leaves it unlimited.
    void setColumnWidth(int length, int decimals);

    // The sum typed; text that is not a sum reads as 0.
    Money value() const;
    void setValue(Money amount);

signals:
    // The user changed the sum (every keystroke).
    void valueEdited(Money amount);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setPattern();
    QString textOf(Money amount) const;
    Money valueOfText() const;

    bool m_withKopecks = false;
    bool m_inThousands = false;
    SumValidator* m_validator = nullptr;
    Money m_value;
    bool m_showing = false;  // setValue is putting its text in
};

// Gives every sum field of the form named "cx" + a column of the table its
// sums are saved into that column's width, taken from the table's layout.
// Throws std::invalid_argument when the table has no layout.
void SetSumColumns(QWidget& form, QStringView tableFile);
// The width of one column of a table's layout for one sum field; throws
// std::invalid_argument when the table or the column is unknown.
void SetSumColumn(SumEdit& sum, QStringView tableFile, QStringView field);
