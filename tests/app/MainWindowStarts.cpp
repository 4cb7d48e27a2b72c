// main_window_starts FOLDER COUNT: starts the main window on a database
// folder COUNT times, one after the other, under the X server of DISPLAY
// and its window manager; prints where the window's frame stood at each
// start ("x,y") and the screen's free area ("screen x,y,w,h"), and closes
// the window each time, which keeps its place for the next start.
#include "app/TfrmMainForm.h"
#include "datamodule/Tdm.h"
#include "support/WidgetSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <cstdio>

namespace {

// Whether the window manager framed the window and gave it the activation,
// waited for up to a minute: it places and frames a window before it maps
// it, and activates it once mapped. A frame of the window's own size, or
// one that does not enclose it yet (the frame window as it is made, before
// it is sized), is no frame.
bool framedAndActive(const QWidget& window)
{
    return QTest::qWaitFor(
        [&window] {
            const QRect frame = window.frameGeometry();
            return window.isActiveWindow() && frame != window.geometry() && frame.contains(window.geometry());
        },
        testsupport::kWindowWait);
}

}  // namespace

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
        // The window manager frames and places the window before it maps
        // it, and activates it once mapped: by then the frame is where it
        // stays.
        if (!QTest::qWaitForWindowExposed(&window, testsupport::kWindowWait) || !framedAndActive(window))
            return 1;
        const QRect frame = window.frameGeometry();
        std::printf("%d,%d %dx%d\n", frame.x(), frame.y(), frame.width(), frame.height());
        std::fflush(stdout);
        window.close();
    }
    destroyDataModule();
    return 0;
}
