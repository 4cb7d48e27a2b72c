#include "print/PrintGuard.h"

#include "core/FailureText.h"
#include "core/Messages.h"
#include "core/Progress.h"

#include <exception>
#include <new>

bool GuardedPrint(const std::function<void()>& print, const QString& failureText)
{
    try {
        print();
        return true;
    } catch (const std::bad_alloc& e) {
        // Not the entry's message about its data: the data are sound, the
        // memory was short, and the user is told which work and tables.
        ShowFailure(e);
        return false;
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
