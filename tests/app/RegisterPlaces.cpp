// register_places FOLDER: shows the main window on a database folder under
// the X server of DISPLAY and its window manager, moves it off the screen's
// middle, and opens the registers from their commands one after the other;
// prints where the main window's frame stands ("main x,y wxh") and, for
// each register, its name and where its frame stood once shown ("NAME
// x,y wxh"), and closes it.
#include "app/TfrmMainForm.h"
#include "datamodule/Tdm.h"
#include "support/WidgetSupport.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void print(const char* name, const QRect& frame)
{
    std::printf("%s %d,%d %dx%d\n", name, frame.x(), frame.y(), frame.width(), frame.height());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage: register_places FOLDER\n");
        return 2;
    }
    createDataModule();
    int result = 0;
    {
        TfrmMainForm window(args.at(1));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        // Away from the middle, so that a register centred on the screen
        // tells itself from one centred on the main window.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window.move(screen.topLeft() + QPoint(screen.width() / 8, screen.height() / 10));
        // The first command is the active main window's, as when the user
        // chooses it.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return 1;
        QTest::qWait(500);
        print("main", window.frameGeometry());
        // The registers of the estimates menu: each opens on the demo folder
        // without a question first.
        for (const char* command : {"N12", "N13", "N16", "N28"}) {
            bool shown = false;
            testsupport::onNextModal([&](QWidget* opened) {
                shown = true;
                // The window manager frames and places the window meanwhile.
                QTest::qWait(500);
                print(command, opened->frameGeometry());
                opened->close();
            });
            // Each command runs as soon as the register before has closed,
            // before the desktop gave the activation back to the main
            // window: no window of the program counts as active meanwhile.
            window.findChild<QAction*>(QLatin1String(command))->trigger();
            if (!shown)
                result = 1;
        }
        window.close();
    }
    destroyDataModule();
    return result;
}
