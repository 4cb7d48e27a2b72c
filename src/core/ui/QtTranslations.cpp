#include "core/ui/QtTranslations.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

namespace {

// The type and the date columns of a file dialog's list in Ukrainian; the
// other columns as the dialog has them.
class UkrainianFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    enum { TypeColumn = 2, DateColumn = 3 };

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != TypeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == DateColumn)
            return info.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        if (info.isDir())
            return QStringLiteral("Тека");
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл ") + suffix;
    }
};

// Gives every file dialog of the program the Ukrainian list as it opens.
class FileDialogTexts : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // A dialog with a list of its own is left as it is; the desktop's
            // own dialogs take no list.
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog && !dialog->proxyModel()) {
                auto* list = new UkrainianFileList(dialog);
                dialog->setProxyModel(list);
                fitTypeAndDate(dialog, list);
            }
        }
        return false;
    }

private:
    // The dialog sizes these columns for the system's short texts; the
    // Ukrainian ones are sized to what they show once a folder is read.
    static void fitTypeAndDate(QFileDialog* dialog, UkrainianFileList* list)
    {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
        if (!view || !files)
            return;
        const auto fit = [view] {
            for (int column : {UkrainianFileList::TypeColumn, UkrainianFileList::DateColumn})
                view->resizeColumnToContents(column);
        };
        connect(files, &QFileSystemModel::directoryLoaded, view, [view, fit] { QTimer::singleShot(0, view, fit); });
        // A folder read before shows without being read again.
        QTimer::singleShot(0, view, fit);
    }
};

}  // namespace

bool InstallQtTranslations()
{
    static FileDialogTexts* const fileDialogs = [] {
        auto* texts = new FileDialogTexts(qApp);
        qApp->installEventFilter(texts);
        return texts;
    }();
    Q_UNUSED(fileDialogs);
    // One translator for the run, owned by the application.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qt_uk"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
