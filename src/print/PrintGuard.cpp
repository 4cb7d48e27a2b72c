#include "print/PrintGuard.h"

#include "core/Messages.h"
#include "core/Progress.h"

#include <exception>

bool GuardedPrint(const std::function<void()>& print, const QString& failureText)
{
    try {
        print();
        return true;
    } catch (const std::exception&) {
        ProgressHide();
        ShowMessage(failureText);
        return false;
    }
}

bool GuardedDataPrint(const std::function<void()>& print)
{
    return GuardedPrint(print, LoadFailureText(LoadFailure::Data));
}
