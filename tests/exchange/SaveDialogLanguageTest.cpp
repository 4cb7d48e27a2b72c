// The export's save dialog is Qt's own file dialog: with Qt's catalogue
// loaded its labels and buttons speak Ukrainian like the rest of the
// program, and so does its list of files, whose types and dates the
// catalogue does not give. The dialog is also kept as a picture for a person
// to look at. It takes a file's name only.
#include "core/ui/ExchangeSaveDialog.h"
#include "core/ui/QtTranslations.h"
#include "support/TestSupport.h"
#include "support/WidgetSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>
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

TEST(SaveDialogLanguage, TheListOfFilesNamesTypesAndDatesInUkrainian)
{
    testsupport::app();
    ASSERT_TRUE(InstallQtTranslations());
    testsupport::TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Архів")));
    QFile file(folder.file(QStringLiteral("Fp00012305032024.dbf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RememberExchangeFolder(folder.path());

    QStringList rows;
    QStringList cut;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QAbstractItemModel* model = list ? list->model() : nullptr;
        // The folder is read in the background.
        if (model)
            (void)QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) >= 2; }, testsupport::kWindowWait);
        for (int r = 0; model && r < model->rowCount(list->rootIndex()); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << model->index(r, c, list->rootIndex()).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        // The type and the date stand whole in their columns.
        const auto cutCells = [&] {
            QStringList cut;
            for (int r = 0; model && r < model->rowCount(list->rootIndex()); ++r) {
                for (int c : {2, 3}) {
                    const QModelIndex cell = model->index(r, c, list->rootIndex());
                    QStyleOptionViewItem option;
                    option.initFrom(list);
                    if (list->itemDelegate()->sizeHint(option, cell).width() > list->columnWidth(c))
                        cut << cell.data().toString();
                }
            }
            return cut;
        };
        (void)QTest::qWaitFor([&] { return cutCells().isEmpty(); }, testsupport::kWindowWait);
        cut = cutCells();
        dialog->reject();
    });
    ExchangeSaveDialog chooser(nullptr);
    QString target = folder.path();
    QString name = QStringLiteral("Fp00012305032024.dbf");
    chooser.chooseSaveFile(target, name);

    ASSERT_EQ(rows.size(), 2) << rows.join(u'/').toStdString();
    const QString day = QStringLiteral("\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Архів\\|[^|]*\\|Тека\\|") + day + u'$').match(rows[0]).hasMatch())
        << rows[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fp00012305032024.dbf\\|[^|]*\\|Файл DBF\\|") + day + u'$')
                    .match(rows[1])
                    .hasMatch())
        << rows[1].toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
}

// What names no file is refused in the dialog, which stays open, and nothing
// is made: an empty name and a name ending in "/" with a message in
// Ukrainian; a folder that is there opens instead; a file's name is taken.
TEST(SaveDialogLanguage, AnEmptyNameOrAFolderIsRefusedInTheDialog)
{
    testsupport::app();
    testsupport::TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Архів")));
    RememberExchangeFolder(folder.path());
    testsupport::RecordingSink sink;

    const struct {
        const char* typed;
        const char* message;  // none: the folder opens
    } cases[] = {
        {"", "Вкажіть ім'я файлу."},
        {"Нова/", "\"Нова/\" - це папка, а не файл. Вкажіть ім'я файлу."},
        {"Архів", nullptr},
    };
    QStringList closedBy;
    QString openedFolder;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        for (const auto& c : cases) {
            edit->setText(QString::fromUtf8(c.typed));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            if (!dialog->isVisible())
                closedBy << QString::fromUtf8(c.typed);
        }
        openedFolder = dialog->directory().dirName();
        // A file's name is taken.
        edit->setText(QStringLiteral("Fp00012305032024.dbf"));
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    ExchangeSaveDialog chooser(nullptr);
    QString target = folder.path();
    QString name = QStringLiteral("Fp00012305032024.dbf");
    EXPECT_TRUE(chooser.chooseSaveFile(target, name));
    EXPECT_EQ(QDir(target), QDir(folder.file(QStringLiteral("Архів"))));
    EXPECT_EQ(name, QStringLiteral("Fp00012305032024.dbf"));

    EXPECT_TRUE(closedBy.isEmpty()) << closedBy.join(u'|').toStdString();
    QStringList expected;
    for (const auto& c : cases) {
        if (c.message)
            expected << QString::fromUtf8(c.message);
    }
    EXPECT_EQ(sink.texts(), expected);
    EXPECT_EQ(openedFolder, QStringLiteral("Архів"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Архів")});
}
