// The export's save dialog is Qt's own file dialog: with Qt's catalogue
// loaded its labels and buttons speak Ukrainian like the rest of the
// program. The dialog is also kept as a picture for a person to look at.
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/QtTranslations.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

TEST(SaveDialogLanguage, TheExportSaveDialogSpeaksUkrainian)
{
    testsupport::app();
    ASSERT_TRUE(InstallQtTranslations()) << "Qt's translations (Debian package qt6-translations-l10n) are missing";
    testsupport::TempFolder folder;

    QStringList shown;
    QString picture;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->resize(640, 420);
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            shown << label->text();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            shown << button->text();
        const QString shots = testsupport::binDir() + QStringLiteral("/../screenshots");
        QDir().mkpath(shots);
        picture = QDir(shots).absoluteFilePath(QStringLiteral("export-save-dialog.png"));
        dialog->grab().save(picture, "PNG");
        dialog->reject();
    });
    ExchangeSaveDialog chooser(nullptr);
    QString target = folder.path();
    QString name = QStringLiteral("Fp00012305032024.dbf");
    EXPECT_FALSE(chooser.chooseSaveFile(target, name));

    const QString all = shown.join(QLatin1Char('|'));
    for (const char* english : {"Look in:", "File name:", "&Save", "Save", "Cancel", "Files of type:"})
        EXPECT_FALSE(shown.contains(QLatin1String(english))) << english << " in " << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Скасувати"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Зберегти"))) << all.toStdString();
    std::printf("screenshot: %s\n", qUtf8Printable(picture));
}
