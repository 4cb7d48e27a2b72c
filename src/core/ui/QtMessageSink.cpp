#include "core/ui/QtMessageSink.h"

#include "core/ui/WindowOwner.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

// A carriage return in a message's text is a line break of the box.
QString boxText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

void QtMessageSink::show(MessageKind kind, const QString& text, const QString& caption)
{
    const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                   : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                  : QMessageBox::Information;
    QMessageBox box(icon, caption, boxText(text), QMessageBox::Ok, OwnerWindow());
    box.exec();
}

Answer QtMessageSink::ask(const QString& text, const QString& caption, bool withCancel)
{
    QMessageBox box(QMessageBox::Question, caption, boxText(text),
                    withCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                               : QMessageBox::Yes | QMessageBox::No,
                    OwnerWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Так"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Ні"));
    if (withCancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Скасувати"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return withCancel ? Answer::Cancel : Answer::No;
    }
}
