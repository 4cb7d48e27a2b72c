#include "app/TfrmMainForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TORVENIX"));
    QApplication::setApplicationDisplayName(QStringLiteral("TORVENIX"));
    TfrmMainForm frmMainForm;
    frmMainForm.show();
    return app.exec();
}
