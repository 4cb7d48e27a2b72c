#pragma once

#include "app/service/DatabaseService.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmClear;
}

// The window of the clearing of the document tables: the tables to empty are
// checked, "OK" asks and clears them through the service, "Закрити" closes.
class TfrmClear : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClear(service::DatabaseService& service, QWidget* parent = nullptr);
    ~TfrmClear() override;

    // The checked tables, in the order they are cleared.
    QList<service::ClearChoice> chosen() const;

private:
    void cxButton2Click();

    std::unique_ptr<Ui::TfrmClear> ui;
    service::DatabaseService& m_service;
};
