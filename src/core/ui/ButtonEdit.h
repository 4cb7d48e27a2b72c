#pragma once

#include <QLineEdit>

// A text field with a "…" button at its end, for codes chosen from a
// dictionary: the button (or F4) opens the picker.
class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget* parent = nullptr);

signals:
    void buttonClicked();
    // Focus left the field: the moment for checks that look at the whole value.
    void editingLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
