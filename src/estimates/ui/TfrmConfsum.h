#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;

namespace Ui {
class TfrmConfsum;
}

// The estimates settings, "Налаштування параметрів": whether sums are entered
// and printed with kopecks, whether the estimate is a summary or an
// individual one, and the two texts of the individual prints. A choice takes
// effect at once; closing, whichever way, stores the texts and writes the
// settings file (EstimateSettings.h).
class TfrmConfsum : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfsum(QWidget* parent = nullptr);
    ~TfrmConfsum() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();

    std::unique_ptr<Ui::TfrmConfsum> ui;
    QButtonGroup* m_sums = nullptr;
    QButtonGroup* m_kind = nullptr;
    bool m_closed = false;
};

// Opens the estimates settings modally and frees them.
void ShowEstimateSettings();
