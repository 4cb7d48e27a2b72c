// A picture of the economic code picker over the demo reference set, for a
// person to look at: <build>/test-output/reference/SelectKekv.png.
#include "ReferenceFixture.h"
#include "WindowDriver.h"

#include "datamodule/Tdm.h"
#include "reference/ui/Pickers.h"
#include "support/WidgetSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>

TEST(PickerScreenshot, EconomicCodes)
{
    reftest::app();
    reftest::ReferenceFolder folder;
    ASSERT_TRUE(dm().dxMemR_ZPK.locate(QStringLiteral("Kekv"), 2240));
    const QString path = QDir(reftest::outputFolder()).filePath(QStringLiteral("SelectKekv.png"));
    QFile::remove(path);
    QSize size;
    reftest::onNextModal([&](QWidget* window) {
        window->resize(640, 460);
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->size() == QSize(640, 460); }, testsupport::kWindowWait));
        const QPixmap picture = window->grab();
        size = picture.size();
        EXPECT_TRUE(picture.save(path));
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(SelectKekv(QString()), QString());
    EXPECT_EQ(size, QSize(640, 460));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    // Not a blank picture: the grid's text and lines differ from the background.
    QSet<QRgb> colours;
    for (int y = 0; y < saved.height(); y += 3)
        for (int x = 0; x < saved.width(); x += 3)
            colours.insert(saved.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    std::cout << "picture: " << path.toStdString() << '\n';
}
