#include "estimates/PrintDataBuild.h"

#include "core/Messages.h"
#include "core/Progress.h"
#include "core/WorkTables.h"
#include "dbf/DbfError.h"
#include "estimates/EstimateMessages.h"

#include <exception>

namespace printdata {
namespace {

// A template that could not be copied, with the message that names it.
struct TemplateFailure {
    QString message;
};

}  // namespace

void Rebuild(const QString& folder, const QString& templateName, const QString& workName)
{
    try {
        CopyTableFromTemplate(folder, templateName, workName);
    } catch (const DbfError& e) {
        throw TemplateFailure{e.message()};
    }
}

bool Build(const std::function<void()>& build)
{
    try {
        build();
        return true;
    } catch (const TemplateFailure& failure) {
        ProgressHide();
        ShowError(failure.message);
    } catch (const std::exception&) {
        ProgressHide();
        ShowMessage(EstimateLoadFailureText());
    }
    return false;
}

}  // namespace printdata
