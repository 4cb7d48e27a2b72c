#include "estimates/ui/TfrmConfsum.h"

#include "ui_TfrmConfsum.h"

#include "core/ui/ButtonKeys.h"
#include "estimates/EstimateSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QSignalBlocker>

TfrmConfsum::TfrmConfsum(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmConfsum>())
{
    ui->setupUi(this);
    PressButtonsOnEnter(this);
    m_sums = new QButtonGroup(this);
    m_sums->addButton(ui->rbWhole, 0);
    m_sums->addButton(ui->rbKopecks, 1);
    m_kind = new QButtonGroup(this);
    m_kind->addButton(ui->rbSummary, 0);
    m_kind->addButton(ui->rbIndividual, 1);

    connect(m_sums, &QButtonGroup::idToggled, this, [](int item, bool checked) {
        if (checked)
            ChooseEstimateSums(item);
    });
    connect(m_kind, &QButtonGroup::idToggled, this, [](int item, bool checked) {
        if (checked)
            ChooseEstimateKind(item);
    });
    connect(ui->bClose, &QPushButton::clicked, this, &QDialog::accept);
    ui->edNReg->installEventFilter(this);
    ui->edDVik->installEventFilter(this);
}

TfrmConfsum::~TfrmConfsum() = default;

void TfrmConfsum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The fields show the values in force each time the window appears; typing
// in them is only kept when the window closes.
void TfrmConfsum::FormActivate()
{
    const EstimateSettingsView view = EstimateSettingsOpened();
    // Showing the values is not a choice: nothing changes by it.
    const QSignalBlocker blockSums(m_sums);
    const QSignalBlocker blockKind(m_kind);
    ui->edNReg->setText(view.NReg);
    ui->edDVik->setText(view.DVik);
    m_sums->button(view.sumsItem)->setChecked(true);
    if (view.kindItem)
        m_kind->button(*view.kindItem)->setChecked(true);
}

bool TfrmConfsum::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a text field moves on to the next control.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmConfsum::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        EstimateSettingsClosed(ui->edNReg->text(), ui->edDVik->text());
    }
    QDialog::done(result);
}

void ShowEstimateSettings()
{
    TfrmConfsum window(QApplication::activeWindow());
    window.exec();
}
