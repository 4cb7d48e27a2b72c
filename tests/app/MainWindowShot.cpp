// main_window_shot FOLDER PNG: shows the main window on a database folder
// under the X server of DISPLAY, takes the screen's pixels around it into
// PNG and checks what the window shows. Exit code 0 when every check holds;
// each failed check is printed.
#include "app/TfrmMainForm.h"
#include "app/TfrmNastr.h"
#include "datamodule/Tdm.h"
#include "support/WidgetSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cstdio>

namespace {

int failures = 0;

void check(bool ok, const QString& what)
{
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "FAILED: %s\n", qUtf8Printable(what));
    }
}

// The pixels of `area` in `shot` dark enough to be text.
int darkPixels(const QImage& shot, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.valid(x, y) && qGray(shot.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "Usage: main_window_shot FOLDER PNG\n");
        return 2;
    }
    const QString folder = args.at(1);
    createDataModule();
    int result = 0;
    {
        TfrmMainForm window(folder);
        window.show();
        check(QTest::qWaitForWindowExposed(&window, testsupport::kWindowWait), QStringLiteral("the window is shown"));

        const auto* edDir = window.findChild<QLineEdit*>(QStringLiteral("edDir"));
        const auto* budget = window.findChild<QLineEdit*>(QStringLiteral("cxBudget"));
        check(edDir && edDir->text() == QDir::toNativeSeparators(folder), QStringLiteral("the folder field"));
        check(budget && budget->text() == QStringLiteral("9900000000-230-Державний бюджет"),
              QStringLiteral("the budget field: ") + (budget ? budget->text() : QString()));

        // The caption as the X server holds it for the window.
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                              QStringLiteral("_NET_WM_NAME"), QStringLiteral("WM_NAME")});
        check(xprop.waitForFinished(testsupport::kWindowWait), QStringLiteral("xprop ends"));
        const QString properties = QString::fromUtf8(xprop.readAllStandardOutput());
        check(properties.contains(QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Облік Велмарі\"")),
              QStringLiteral("the caption: ") + properties);

        // The screen's own pixels, not the widget painting itself, taken
        // again until the window's painting has reached the screen (or a
        // minute has gone).
        const QRect field = budget ? QRect(budget->mapTo(&window, QPoint(0, 0)), budget->size()) : QRect();
        QImage shot;
        int dark = 0;
        const auto takeShot = [&] {
            const QRect frame = window.frameGeometry().adjusted(-8, -8, 8, 8);
            shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            // The fields' text is on the screen: the pixels under them vary.
            dark = darkPixels(shot, field.translated(window.geometry().topLeft() - frame.topLeft()));
            return dark > 50;
        };
        (void)QTest::qWaitFor(takeShot, testsupport::kWindowWait);
        check(!shot.isNull() && shot.save(args.at(2), "PNG"), QStringLiteral("the screenshot is saved"));
        check(dark > 50, QStringLiteral("text in the budget field's pixels"));

        // The settings dialog beside it, for the eye only.
        TfrmNastr settings(&window);
        settings.show();
        if (QTest::qWaitForWindowExposed(&settings, testsupport::kWindowWait)) {
            // Taken again until the dialog's texts have reached the screen.
            const QRect area = settings.frameGeometry().adjusted(-8, -8, 8, 8);
            QImage settingsShot;
            (void)QTest::qWaitFor(
                [&] {
                    settingsShot =
                        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
                    return darkPixels(settingsShot, settingsShot.rect()) > 50;
                },
                testsupport::kWindowWait);
            QString settingsPng = args.at(2);
            settingsPng.replace(QStringLiteral(".png"), QStringLiteral("-settings.png"));
            settingsShot.save(settingsPng, "PNG");
        }
        settings.reject();
        window.close();
    }
    destroyDataModule();
    result = failures == 0 ? 0 : 1;
    return result;
}
