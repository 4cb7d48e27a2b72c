#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmR_iPlanPidstava;
}

// The basis dialog "виберіть підставу" of the change certificates: one line
// "Підстава:" and the button "продовжити". On show it offers the stored
// basis, or the default of EditMode while that is blank, and stores what it
// offers at once; "продовжити" (or Enter) stores the line as typed and
// closes. Closing by the window's close box or Esc keeps what was stored on
// show, dropping what was typed since. The texts are those of BasisText.h.
class TfrmR_iPlanPidstava : public QDialog {
    Q_OBJECT
public:
    explicit TfrmR_iPlanPidstava(QWidget* parent = nullptr);
    ~TfrmR_iPlanPidstava() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnGoGoClick();

    std::unique_ptr<Ui::TfrmR_iPlanPidstava> ui;
    bool m_shown = false;
};

// Shows the basis dialog modally over the active window and frees it; the
// caller sets EditMode first and reads BasisText afterwards. Builders take it
// as their BasisQuestion.
void AskBasisText();
