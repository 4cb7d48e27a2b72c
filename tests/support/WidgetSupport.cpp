#include "support/WidgetSupport.h"

#include <QApplication>

namespace testsupport {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace testsupport
