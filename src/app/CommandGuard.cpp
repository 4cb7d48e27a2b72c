#include "app/CommandGuard.h"

#include "core/Messages.h"

#include <exception>

namespace {

void showEscaped(std::exception_ptr escaped)
{
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception& e) {
        // Every error of the program carries its message as UTF-8.
        ShowError(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Невідома помилка: команду не виконано."));
    }
}

}  // namespace

void RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        showEscaped(std::current_exception());
    }
}

TorvenixApplication::TorvenixApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TorvenixApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showEscaped(std::current_exception());
        return true;
    }
}
