#pragma once

#include <QMainWindow>

// The main window: the only dispatcher of the program.
class TfrmMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMainForm(QWidget* parent = nullptr);
};
