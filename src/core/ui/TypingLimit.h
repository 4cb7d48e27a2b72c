#pragma once

#include <QValidator>

class QLineEdit;

// Limits what the user types into a field to a length, and to digits where
// asked, without cutting or refusing a text the program put there (a
// setting that reads "<невизначено>" stays whole until the user replaces
// it): an edit is refused only when it makes the text longer past the
// limit or adds a character that is not a digit.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    TypingLimit(QLineEdit* field, int maxLength, bool digitsOnly);
    State validate(QString& input, int& position) const override;

private:
    QString m_text;  // the field's text before the edit being validated
    int m_maxLength;
    bool m_digitsOnly;
};
