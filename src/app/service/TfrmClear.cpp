#include "app/service/TfrmClear.h"

#include "ui_TfrmClear.h"

using service::ClearChoice;

TfrmClear::TfrmClear(service::DatabaseService& service, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmClear>()), m_service(service)
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    connect(ui->cxButton2, &QPushButton::clicked, this, &TfrmClear::cxButton2Click);
    connect(ui->cxButton1, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmClear::~TfrmClear() = default;

QList<ClearChoice> TfrmClear::chosen() const
{
    QList<ClearChoice> out;
    const std::pair<const QCheckBox*, ClearChoice> boxes[] = {
        {ui->cbUrzb, ClearChoice::Urzb}, {ui->cbFinzb, ClearChoice::Finzb},   {ui->cbPm, ClearChoice::Pm},
        {ui->cbVdd, ClearChoice::Vdd},   {ui->cbVddArh, ClearChoice::VddArh}, {ui->cbOrder, ClearChoice::Order},
    };
    for (const auto& [box, choice] : boxes) {
        if (box->isChecked())
            out << choice;
    }
    return out;
}

void TfrmClear::cxButton2Click()
{
    m_service.clearDocuments(chosen());
    accept();
}
