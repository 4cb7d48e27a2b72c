#include "core/ui/ProgressWindows.h"

#include "core/ProgressEstimate.h"

#include "ui_TfrmGauge.h"
#include "ui_TfrmGauge1.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QScreen>

namespace {

constexpr Qt::WindowFlags kFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

void centre(QWidget* w)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

void keepResponsive()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

TfrmGauge::TfrmGauge() : QWidget(nullptr, kFlags), ui(std::make_unique<Ui::TfrmGauge>())
{
    ui->setupUi(this);
    setFixedSize(360, 79);
}

TfrmGauge::~TfrmGauge() = default;

void TfrmGauge::start(const QString& text)
{
    ui->Memo1->clear();
    ui->Memo1->appendPlainText(text);
    centre(this);
    QWidget::show();
    raise();
}

void TfrmGauge::add(const QString& text)
{
    ui->Memo1->appendPlainText(text);
}

TfrmGauge1::TfrmGauge1() : QFrame(nullptr, kFlags), ui(std::make_unique<Ui::TfrmGauge1>())
{
    ui->setupUi(this);
    setFixedSize(444, 80);
    auto* shadow = new QGraphicsDropShadowEffect(ui->Header);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(0);
    ui->Header->setGraphicsEffect(shadow);
}

TfrmGauge1::~TfrmGauge1() = default;

void TfrmGauge1::start(int minimum, int maximum, int step, const QString& header)
{
    ui->pb->setRange(minimum, maximum);
    ui->pb->setValue(minimum);
    m_step = step;
    ui->Header->setText(header);
    ui->Variable->clear();
    ui->Elaps->clear();
    m_started.start();
    centre(this);
    QFrame::show();
    raise();
}

void TfrmGauge1::step(const QString& text)
{
    ui->Variable->setText(text);
    ui->pb->setValue(std::min(ui->pb->maximum(), ui->pb->value() + m_step));
    ui->Elaps->setText(GaugeRemainingText(ui->pb->minimum(), ui->pb->maximum(), ui->pb->value(), m_started.elapsed()));
}

ProgressWindows::ProgressWindows() = default;
ProgressWindows::~ProgressWindows() = default;

void ProgressWindows::show(const QString& text)
{
    if (!m_gauge)
        m_gauge = std::make_unique<TfrmGauge>();
    m_gauge->start(text);
    keepResponsive();
}

void ProgressWindows::add(const QString& text)
{
    if (!m_gauge)
        m_gauge = std::make_unique<TfrmGauge>();
    m_gauge->add(text);
    keepResponsive();
}

void ProgressWindows::hide()
{
    if (m_gauge)
        m_gauge->hide();
    keepResponsive();
}

void ProgressWindows::gaugeStart(int minimum, int maximum, int step, const QString& header)
{
    if (!m_gauge1)
        m_gauge1 = std::make_unique<TfrmGauge1>();
    m_gauge1->start(minimum, maximum, step, header);
    keepResponsive();
}

void ProgressWindows::gaugeStep(const QString& text)
{
    if (m_gauge1)
        m_gauge1->step(text);
    keepResponsive();
}

void ProgressWindows::gaugeHide()
{
    if (m_gauge1)
        m_gauge1->hide();
    keepResponsive();
}
