#pragma once

#include "reference/ui/DictionaryDescription.h"

#include <QDialog>

#include <memory>

class GridDictionaryRules;
class MemGrid;
class MemTable;
class QAction;
class QMenu;
class QToolBar;

namespace Ui {
class TfrmDictionary;
}

enum class DictionaryMode { Pick, Maintenance };

// The window of every dictionary, over its description. In pick mode it is
// a modal chooser: whole rows are selected (also shown without the focus),
// "OK", Enter or a double click close it with OK, "Закрити", Esc or the
// frame with Cancel. In maintenance mode its toolbar is shown, and the
// dictionaries edited in the grid take typing into single cells (Enter then
// moves to the next cell). The context menu and its shortcuts work in both
// modes.
class TfrmDictionary : public QDialog {
    Q_OBJECT
public:
    TfrmDictionary(const DictionaryDescription& description, DictionaryMode mode, QWidget* parent = nullptr);
    ~TfrmDictionary() override;

    const DictionaryDescription& description() const { return m_description; }
    DictionaryMode mode() const { return m_mode; }
    MemTable& rows() const;
    MemGrid* grid() const;
    QToolBar* toolBar() const;
    QMenu* contextMenu() const { return m_menu; }

    // Runs a command as its button or menu item does.
    void run(DictionaryCommand command);

    // The image of a row in state 3.
    static QIcon deletedRowIcon();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addActions();
    QAction* makeAction(const DictionaryAction& action, QObject* owner);
    void okClicked();
    void focusFirstEditableCell();

    const DictionaryDescription& m_description;
    DictionaryMode m_mode;
    std::unique_ptr<Ui::TfrmDictionary> ui;
    std::unique_ptr<GridDictionaryRules> m_rules;
    QMenu* m_menu = nullptr;
};

// Shows a dictionary as a modal picker and frees the window: true when the
// user confirmed a row, which is then the current row of the copy.
bool PickDictionaryRow(const DictionaryDescription& description);
// Shows a dictionary in maintenance mode, modally, and frees the window.
void ShowDictionaryMaintenance(const DictionaryDescription& description);
