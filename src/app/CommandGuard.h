#pragma once

#include <QApplication>

#include <functional>

// A command of the user runs to its end or fails with a message: an
// exception that escapes it is shown as an error, and the program goes on.
void RunCommand(const std::function<void()>& command);

// The application object: the same net under every event handler, for
// exceptions that escape outside a command.
class TorvenixApplication : public QApplication {
public:
    TorvenixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
