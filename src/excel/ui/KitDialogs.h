#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QTableView;

// A message box of a standard button set (the low four bits of buttonSet:
// 0 OK; 1 OK, Cancel; 2 Abort, Retry, Ignore; 3 Yes, No, Cancel; 4 Yes, No;
// 5 Retry, Cancel) whose buttons take the given captions and, where given,
// tool tips. Returns the button pressed.
QMessageBox::StandardButton MessageBoxWithCaptions(QWidget* parent, const QString& text, const QString& caption,
                                                   const QStringList& buttonCaptions, const QStringList& buttonHints,
                                                   QMessageBox::Icon icon, int buttonSet);

// Widens or narrows a column (the last when index is negative) so that the
// visible columns fill the grid's width exactly; a hidden column, or no
// width left, changes nothing.
void FitGridColumn(QTableView* grid, int index);

// The text of a kit message as a box shows it: CR LF pairs as line breaks.
QString BoxText(const QString& text);
