#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <memory>

namespace Ui {
class HelpWindow;
}

// The one help window of the program's registers and dialogs: a fixed-size
// dialog "Допомога" centred on the screen, a read-only rich text over the
// whole window and one button "Закрити" (also Esc) in a strip at the bottom.
// Each feature keeps its help texts in its logic library and opens them here,
// the window carrying the help's own name as its object name.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow(const QString& windowName, const QString& html, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The text as shown, without its markup.
    QString text() const;
    // A help of its own size, still fixed and centred.
    void setHelpSize(const QSize& size);

private:
    std::unique_ptr<Ui::HelpWindow> ui;
};

// Shows a help window modally over the active window and frees it; without
// a size it has the window's usual one.
void ShowHelpWindow(const QString& windowName, const QString& html, const QSize& size = QSize());
