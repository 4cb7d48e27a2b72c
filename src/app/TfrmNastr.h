#pragma once

#include "app/SettingsDialogRules.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLineEdit;

namespace Ui {
class TfrmNastr;
}

// The settings dialog: the institution's own details, its servicing body
// and banks, the signatories and the network and manager levels. Whichever
// way it closes, what it shows is stored; closing leaves the field being
// typed in first, so a value that field refuses keeps the dialog open.
class TfrmNastr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNastr(QWidget* parent = nullptr);
    ~TfrmNastr() override;

    SettingsDialogValues values() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValues(const SettingsDialogValues& values);
    // The check of a field that was left; false puts the focus back.
    void fieldLeft(QWidget* field);
    bool checkField(QWidget* field);
    // The checked field that the user is typing in, or left just now.
    QWidget* fieldBeingLeft() const;

    std::unique_ptr<Ui::TfrmNastr> ui;
    bool m_closing = false;
    // The field the user left last, until its check has run.
    QPointer<QWidget> m_leftField;
};

// Opens the settings dialog modally.
void ShowSettingsDialog(QWidget* parent = nullptr);
