#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class HelpWindow;
}

// A help window: a fixed-size dialog centred on the screen, a read-only rich
// text over the whole window and one button "Закрити" (also Esc) in a strip
// at the bottom. The features keep their texts in their logic libraries; this
// one class shows them all, each under the name of its own window.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    HelpWindow(const QString& windowName, const QString& caption, const QString& html, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The text as shown, without its markup.
    QString text() const;

private:
    std::unique_ptr<Ui::HelpWindow> ui;
};

// Shows a help window modally over the active window and frees it.
void ShowHelpWindow(const QString& windowName, const QString& caption, const QString& html);
