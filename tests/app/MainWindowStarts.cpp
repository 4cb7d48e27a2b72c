// main_window_starts FOLDER COUNT: starts the main window on a database
// folder COUNT times, one after the other, under the X server of DISPLAY
// and its window manager; prints where the window's frame stood at each
// start ("x,y") and the screen's free area ("screen x,y,w,h"), and closes
// the window each time, which keeps its place for the next start.
#include "app/TfrmMainForm.h"
#include "datamodule/Tdm.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "Usage: main_window_starts FOLDER COUNT\n");
        return 2;
    }
    createDataModule();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::printf("screen %d,%d,%d,%d\n", screen.x(), screen.y(), screen.width(), screen.height());
    for (int start = 0; start < args.at(2).toInt(); ++start) {
        TfrmMainForm window(args.at(1));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        // The window manager frames and places the window meanwhile.
        QTest::qWait(500);
        const QRect frame = window.frameGeometry();
        std::printf("%d,%d %dx%d\n", frame.x(), frame.y(), frame.width(), frame.height());
        std::fflush(stdout);
        window.close();
    }
    destroyDataModule();
    return 0;
}
