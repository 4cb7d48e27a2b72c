#include "documents/ui/PurposeEdit.h"

#include "documents/orders/PurposeLine.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

PurposeEdit::PurposeEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

int PurposeEdit::room() const
{
    return kMaxPurposeLength - int(toPlainText().size()) + int(textCursor().selectedText().size());
}

void PurposeEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && room() < typed.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PurposeEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    const int left = room();
    if (left <= 0)
        return;
    textCursor().insertText(source->text().left(left));
}
