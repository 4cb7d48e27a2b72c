#include "commitments/ui/CommitmentLists.h"

#include "core/ui/ButtonKeys.h"
#include "core/ui/MemGrid.h"
#include "core/ui/ScreenFit.h"
#include "ui_TfrmCommitList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

TfrmCommitList::TfrmCommitList(const QString& caption, const QString& keyField, const QList<Column>& columns,
                               MemTable& rows, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmCommitList>()), m_rows(rows), m_keyField(keyField)
{
    ui->setupUi(this);
    PressButtonsOnEnter(this);
    setWindowTitle(caption);
    QList<MemTableModel::Column> gridColumns;
    for (const Column& column : columns)
        gridColumns.push_back({QString::fromLatin1(column.field), column.caption, column.footerSum});
    ui->cxGrid1->setTable(&m_rows, gridColumns);
    ui->cxGrid1->fitColumnsToWidth();
    ui->cxGrid1->view()->setShowGrid(true);
    ui->cxGrid1->view()->verticalHeader()->setVisible(true);
    ui->cxGrid1->view()->installEventFilter(this);
    // Every column shows, the balance last, where the screen has the room.
    WidenToContents(this);
    connect(ui->cxGrid1, &MemGrid::activated, this, &QDialog::accept);
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCommitList::~TfrmCommitList() = default;

bool TfrmCommitList::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the grid moves the focus on and confirms.
    if (watched == ui->cxGrid1->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui->btnOk->setFocus();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmCommitList::choose()
{
    ui->cxGrid1->focusCurrentRow();
    if (exec() != QDialog::Accepted || m_rows.currentRow() < 0)
        return QString();
    return m_rows.fieldValue(m_keyField).toString().trimmed();
}

TfrmFinzb::TfrmFinzb(const QString& account, MemTable& rows, QWidget* parent)
    : TfrmCommitList(QStringLiteral("Фінансові зобов\"язання по рахунку ") + account, QStringLiteral("NDOCF"),
                     {{"DateDoc", QStringLiteral("Дата ЮЗ"), false},
                      {"Ndoc", QStringLiteral("№ ЮЗ"), false},
                      {"DateDocr", QStringLiteral("Дата ФЗ"), false},
                      {"NdocF", QStringLiteral("№ ФЗ"), false},
                      {"Kekv", QStringLiteral("КЕКВ"), false},
                      {"Edrpoukr_", QStringLiteral("ЄДРПОУ_К"), false},
                      {"Nlsk", QStringLiteral("Рахунок"), false},
                      {"SOf_", QStringLiteral("Сума поп.оплати"), true},
                      {"Sf_", QStringLiteral("Сума фін.зобов."), true},
                      {"Zs", QStringLiteral("Залишок суми фін.зобов\"язань"), true}},
                     rows, parent)
{
    setObjectName(QStringLiteral("TfrmFinzb"));
}

TfrmDoc::TfrmDoc(const QString& account, MemTable& rows, QWidget* parent)
    : TfrmCommitList(QStringLiteral("Юридичні зобов\"язання по рахунку ") + account, QStringLiteral("NDOC"),
                     {{"Datedocr", QStringLiteral("Дата док-та"), false},
                      {"Ndoc", QStringLiteral("№ док-та"), false},
                      {"Kekv", QStringLiteral("КЕКВ"), false},
                      {"SOr", QStringLiteral("Сума поп.оплати"), false},
                      {"Zso", QStringLiteral("Зал.поп.опл."), false},
                      {"Sr", QStringLiteral("Сума зобов\"язання."), true},
                      {"Zs", QStringLiteral("Зал. зобов\"язання"), true}},
                     rows, parent)
{
    setObjectName(QStringLiteral("TfrmDoc"));
}

QString SelectFinCommitment(const QString& account, MemTable& rows)
{
    TfrmFinzb list(account, rows, QApplication::activeWindow());
    return list.choose();
}

QString SelectLegalCommitment(const QString& account, MemTable& rows)
{
    TfrmDoc list(account, rows, QApplication::activeWindow());
    return list.choose();
}
