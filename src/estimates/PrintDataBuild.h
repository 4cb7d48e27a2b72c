#pragma once

#include <QString>

#include <functional>

// The frame every builder of the estimates register's print work tables runs
// in: work tables made anew from their empty templates, and one way a
// failure ends a build. A template that cannot be copied is shown, naming
// it; memory that ran out says so, with the work and its tables
// (FailureText); any other failure (a missing year table, a failed
// statement) shows "Неможливо загрузити файл" with " помилкова структура
// або невірні дані!" on a second line. Either way the progress window is
// hidden and the build reports false, so that nothing is printed from a
// table it did not finish.
namespace printdata {

// Copies the template over the work table in `folder`; a failure is shown
// and ends the build that runs this.
void Rebuild(const QString& folder, const QString& templateName, const QString& workName);

// Runs a build; true when it ran to its end, false after a failure that has
// been shown.
bool Build(const std::function<void()>& build);

}  // namespace printdata
