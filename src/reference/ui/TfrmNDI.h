#pragma once

#include "reference/ReferenceUpdate.h"

#include <QDialog>

#include <memory>

class MemGrid;
class QAction;

namespace Ui {
class TfrmNDI;
}

// The reference update window "Поновлення довідників": "Файли DBF" opens a
// dBase file and shows its rows, "Запис" copies it into NDI in place of the
// table of its name, "Вихід" closes the window. Rows changed in the grid
// are never written anywhere, so the grid takes no typing.
class TfrmNDI : public QDialog {
    Q_OBJECT
public:
    TfrmNDI(ReferenceFileChooser& chooser, QWidget* parent = nullptr);
    ~TfrmNDI() override;

    ReferenceUpdate& update() { return m_update; }
    MemGrid* grid() const;
    QAction* openAction() const { return m_open; }
    QAction* saveAction() const { return m_save; }

private:
    void openFile();
    void saveFile();

    std::unique_ptr<Ui::TfrmNDI> ui;
    ReferenceUpdate m_update;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
};

// The file dialog of the reference update: dBase files of the four names the
// servicing body hands out, or *.dat files.
class DialogReferenceFileChooser : public ReferenceFileChooser {
public:
    QString chooseFile(const QString& startFolder) override;
};
