#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// A command of the user runs to its end or fails with a message: an
// exception that escapes it is shown as an error, and the program goes on.
// The progress windows do not outlive it. `action` names the command (the
// main window's command the user chose); a failure for lack of memory under
// it names it when no progress window names the work (FailureText).
void RunCommand(const std::function<void()>& command, const QString& action = {});

// The application object: the same net under every event handler, for
// exceptions that escape outside a command.
class TorvenixApplication : public QApplication {
public:
    TorvenixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
