#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmNdiHlp;
}

// The help window of the dictionaries edited in the grid.
class TfrmNdiHlp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNdiHlp(QWidget* parent = nullptr);
    ~TfrmNdiHlp() override;
    QString text() const;

private:
    std::unique_ptr<Ui::TfrmNdiHlp> ui;
};

// Shows the help window modally and frees it.
void ShowDictionaryHelp();
