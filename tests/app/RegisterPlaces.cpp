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
#include <QProcess>
#include <QRegularExpression>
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

// Where the X server holds the window's inner area, as xwininfo tells it:
// the window manager's moves show there once it has made them, whereas the
// window's own geometry tells a move asked for at once.
QPoint placeOnTheServer(const QWidget& window)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    if (!xwininfo.waitForFinished(60000))
        return {-1, -1};
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    const QRegularExpression x(QStringLiteral("Absolute upper-left X: *(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y: *(-?\\d+)"));
    const QRegularExpressionMatch mx = x.match(out);
    const QRegularExpressionMatch my = y.match(out);
    if (!mx.hasMatch() || !my.hasMatch())
        return {-1, -1};
    return {mx.captured(1).toInt(), my.captured(1).toInt()};
}

// Whether the window manager framed the window, waited for up to a minute:
// it places and frames a window before it maps it. A frame of the window's
// own size, or one that does not enclose it yet (the frame window as it is
// made, before it is sized), is no frame.
bool framed(const QWidget& window)
{
    return QTest::qWaitFor(
        [&window] {
            const QRect frame = window.frameGeometry();
            return frame != window.geometry() && frame.contains(window.geometry());
        },
        testsupport::kWindowWait);
}

// The same, and the window manager gave it the activation, which it does
// once the window is mapped.
bool framedAndActive(const QWidget& window)
{
    return framed(window) && QTest::qWaitFor([&window] { return window.isActiveWindow(); }, testsupport::kWindowWait);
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
        if (!testsupport::waitExposed(&window))
            return 1;
        // Away from the middle, so that a register centred on the screen
        // tells itself from one centred on the main window.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint away = screen.topLeft() + QPoint(screen.width() / 8, screen.height() / 10);
        if (!framed(window))
            return 1;
        window.move(away);
        // The first command is the active main window's, as when the user
        // chooses it.
        window.activateWindow();
        if (!testsupport::waitActive(&window))
            return 1;
        // The window manager moves the frame when it gets to the request;
        // where it stands then is printed, whether there or elsewhere.
        if (!QTest::qWaitFor([&] { return placeOnTheServer(window) == window.geometry().topLeft(); },
                             testsupport::kWindowWait))
            return 1;
        print("main", window.frameGeometry());
        // The registers of the estimates menu: each opens on the demo folder
        // without a question first.
        for (const char* command : {"N12", "N13", "N16", "N28"}) {
            bool shown = false;
            testsupport::onNextModal([&](QWidget* opened) {
                shown = true;
                // Framed and placed by the window manager before it was
                // mapped, active once mapped.
                if (!framedAndActive(*opened))
                    result = 1;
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
