#include "excel/ui/TFrmGrid.h"

#include "excel/KitUtilities.h"
#include "excel/ui/KitDialogs.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmGrid::TFrmGrid(QWidget* owner) : QDialog(owner)
{
    setObjectName(UniqueComponentName(owner, QStringLiteral("FrmGrid")));
    setWindowTitle(QStringLiteral("Повідомлення"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(553, 347);

    m_pnMain = new QWidget(this);
    m_pnMain->setObjectName(QStringLiteral("m_pnMain"));
    m_pnMain->setFixedHeight(65);
    m_lbDescr = new QPlainTextEdit(m_pnMain);
    m_lbDescr->setObjectName(QStringLiteral("m_lbDescr"));
    m_lbDescr->setReadOnly(true);
    m_lbDescr->setFocusPolicy(Qt::NoFocus);
    QPalette p = m_lbDescr->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    m_lbDescr->setPalette(p);
    m_btClose = new QPushButton(QStringLiteral("&Зачинити"), m_pnMain);
    m_btClose->setObjectName(QStringLiteral("m_btClose"));
    m_btClose->setFixedSize(97, 41);
    connect(m_btClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout(m_pnMain);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(m_lbDescr, 1);
    top->addWidget(m_btClose, 0, Qt::AlignTop | Qt::AlignRight);

    m_gr = new QTableView(this);
    m_gr->setObjectName(QStringLiteral("m_gr"));
    m_gr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pnMain);
    layout->addWidget(m_gr, 1);
    m_gr->viewport()->installEventFilter(this);
}

bool TFrmGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gr->viewport() && event->type() == QEvent::Resize)
        FitGridColumn(m_gr, -1);
    return QDialog::eventFilter(watched, event);
}
