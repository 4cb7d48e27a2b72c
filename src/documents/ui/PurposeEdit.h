#pragma once

#include <QPlainTextEdit>

// The purpose memo: typing and pasting stop at the purpose's length (the
// generated lines may make it longer; leaving the field refuses that), and
// Enter is left to the window, which moves to the next field.
class PurposeEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PurposeEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const;
};
