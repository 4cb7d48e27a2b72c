#pragma once

#include <QString>
#include <QVariant>

class QTableView;
class QWidget;

// Driving the distribution and order windows offscreen as a user does:
// fields typed and left with Tab, codes picked in their dictionaries, and
// the cells of a register's grid found by their captions.
namespace windowdriving {

// The window active, as the user's window is.
void activate(QWidget& form);
// A field typed in and left with Tab.
void typeInto(QWidget& form, const char* name, const QString& text);
// The text of a field.
QString textOf(QWidget& form, const char* name);
// The field when it holds the focus, else null.
QWidget* focused(QWidget& form, const char* name);
// The picker button of a field chooses the row of its dictionary whose
// column holds the value.
void pick(QWidget& form, const char* name, const char* column, const QVariant& value);

// The column of a grid under a caption; a missing one fails the test.
int gridColumn(const QTableView* view, const char* caption);
// The text a cell shows.
QString gridCell(const QTableView* view, int row, const char* caption);
// The cell made current, the grid holding the focus.
void goToCell(QTableView* view, int row, const char* caption);
// Typing into a cell opens its editor with the first key; Enter confirms.
void typeIntoCell(QTableView* view, int row, const char* caption, const QString& text);

}  // namespace windowdriving
