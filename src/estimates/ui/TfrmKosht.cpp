#include "estimates/ui/TfrmKosht.h"

#include "ui_TfrmKosht.h"

#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/settings/SumFormat.h"
#include "core/ui/Commands.h"
#include "core/ui/SumEdit.h"
#include "db/SqlConnection.h"
#include "dbf/DbfError.h"
#include "estimates/ui/EstimateRowForms.h"
#include "reference/OtherReceipts.h"

#include <QGuiApplication>
#include <QScreen>

TfrmKosht::TfrmKosht(const RowCodeSources& codeSources, SqlConnection& database, EstimateRowStore& store,
                     MemTable& rows, QWidget* parent)
    : RowCodesDialog(parent), ui(std::make_unique<Ui::TfrmKosht>()), m_entry(codeSources, database, store, rows)
{
    ui->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    bindCodes(m_entry);
    SetCommandTexts(acSave, QString(), QStringLiteral("Збереження строчки кошторису в базі даних"));
    bindSums();
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TfrmKosht::SpeedButton1Click);
}

TfrmKosht::~TfrmKosht() = default;

void TfrmKosht::bindSums()
{
    const bool kopecks = SumsWithKopecks();
    for (SumEdit* sum : findChildren<SumEdit*>())
        sum->setWithKopecks(kopecks);
    SetSumColumns(*this, u"Zzdb.Dbf");
    // A fee or a receipt is refused where it would make a subtotal too wide.
    ui->cxSUTVS->setParts({ui->cxS101, ui->cxS102, ui->cxS103, ui->cxS104});
    ui->cxSUTVD->setParts({ui->cxS201, ui->cxS202, ui->cxS203, ui->cxS204});
    ui->cxSUTVSG->setParts({ui->cxSUTVI, ui->cxSUTVS, ui->cxSUTVD});

    connect(ui->cxSUTVG, &SumEdit::valueEdited, this, [this](Money amount) {
        m_entry.setGeneralFund(amount);
        showSums();
    });
    const std::array<SumEdit*, 4> fees{ui->cxS101, ui->cxS102, ui->cxS103, ui->cxS104};
    const std::array<SumEdit*, 4> ownOther{ui->cxS201, ui->cxS202, ui->cxS203, ui->cxS204};
    for (int i = 0; i < 4; ++i) {
        connect(fees[std::size_t(i)], &SumEdit::valueEdited, this, [this, i](Money a) { m_entry.setFee(i, a); });
        connect(ownOther[std::size_t(i)], &SumEdit::valueEdited, this,
                [this, i](Money a) { m_entry.setOwnOther(i, a); });
        onLeave(fees[std::size_t(i)], [this] {
            m_entry.feesLeft();
            showSums();
        });
        onLeave(ownOther[std::size_t(i)], [this] {
            m_entry.ownOtherLeft();
            showSums();
        });
    }
    connect(ui->cxSUTVI, &SumEdit::valueEdited, this, [this](Money amount) { m_entry.setOtherReceipts(amount); });
    for (SumEdit* field : {ui->cxSUTVI, ui->cxSUTVS, ui->cxSUTVD})
        onLeave(field, [this] {
            m_entry.specialFundLeft();
            showSums();
        });
}

void TfrmKosht::prepare(EditMode mode)
{
    m_entry.open(mode);
    setWindowTitle(m_entry.caption());
    ui->cxSk->setText(QString::number(m_entry.sk()));
    showFunctionCode();
    if (RowCodes::usesFunctionCode()) {
        ui->lblZfKpk->setText(QStringLiteral("ЗФ по КФК"));
        ui->lblSfKpk->setText(QStringLiteral("СФ по КФК"));
    }
    ui->SpeedButton1->setVisible(m_entry.offersOtherReceipts());
    showFields();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    focusField(codeField());
}

// The sums reach the entry as they are typed; only the codes are read here.
void TfrmKosht::readFields()
{
    readCodes();
}

void TfrmKosht::showFields()
{
    showCodes();
    showSums();
}

void TfrmKosht::showSums()
{
    const AnnualRowSums& s = m_entry.sums();
    const std::pair<SumEdit*, Money> sums[] = {{ui->cxSUTVG, s.sutvg},      {ui->cxSUTVSG, s.sutvsg},
                                               {ui->cxS101, s.fees[0]},     {ui->cxS102, s.fees[1]},
                                               {ui->cxS103, s.fees[2]},     {ui->cxS104, s.fees[3]},
                                               {ui->cxSUTVS, s.sutvs},      {ui->cxS201, s.ownOther[0]},
                                               {ui->cxS202, s.ownOther[1]}, {ui->cxS203, s.ownOther[2]},
                                               {ui->cxS204, s.ownOther[3]}, {ui->cxSUTVD, s.sutvd},
                                               {ui->cxSUTVI, s.sutvi}};
    for (const auto& [edit, amount] : sums)
        // A field being typed into keeps the text as typed.
        if (!edit->hasFocus() || edit->value() != amount)
            edit->setValue(amount);
    using E = AnnualEstimateEntry;
    const std::pair<SumEdit*, E::Total> totals[] = {{ui->cxCurrencyEdit10, E::GeneralByKvk},
                                                    {ui->cxCurrencyEdit11, E::SpecialByKvk},
                                                    {ui->cxCurrencyEdit12, E::GeneralByKpk},
                                                    {ui->cxCurrencyEdit13, E::SpecialByKpk},
                                                    {ui->cxCurrencyEdit14, E::GeneralByKpol},
                                                    {ui->cxCurrencyEdit15, E::SpecialByKpol}};
    for (const auto& [edit, which] : totals)
        edit->setValue(m_entry.total(which));
}

void TfrmKosht::SpeedButton1Click()
{
    // The button takes no focus: a code or sum being typed is left first, as
    // Tab leaves it, so that the receipts are not itemised under a code the
    // field refuses.
    if (!leaveFocusedField())
        return;
    readFields();
    const std::optional<OtherReceiptsKey> key = m_entry.otherReceiptsKey();
    if (!key)
        return;
    focusField(ui->cxSUTVI);
    // The dialog's grids name the codes from copies beside the year tables.
    RefreshCodeNameCopies(Program().DbDir);
    try {
        if (const std::optional<Money> raised =
                OpenOtherReceiptsForm(m_entry.otherReceiptsTable(), *key, m_entry.sums().sutvi)) {
            m_entry.otherReceiptsRaised(*raised);
            showSums();
        }
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
}
