#include "distribution/orders/OrderRegister.h"

#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/registers/RegisterMarks.h"
#include "core/registers/StoredRows.h"
#include "core/values/TextRoutines.h"
#include "db/MemTable.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionSources.h"
#include "distribution/orders/OrderExchangeFile.h"
#include "reference/ReferenceCopies.h"


namespace {

// KOKPOR, the budget's network code on every line, is N 5.
constexpr qlonglong kLargestNetworkCode = 99999;

}  // namespace

bool OrdersRegisterReady()
{
    const QString region = Program().cxObl.trimmed();
    if (!region.isEmpty() && region != QString::fromUtf8(kUndefined))
        return true;
    ShowError(QStringLiteral("В налаштуванні не задано код ГУОРУ !"));
    return false;
}

OrderRegister::OrderRegister(const DistributionSources& sources, const QString& savedTerritory)
    : m_sources(sources), m_savedTerritory(savedTerritory)
{
}

int OrderRegister::number() const
{
    return OrderTables::OrderNumberOf(m_numberText).value_or(0);
}

QString OrderRegister::fundText() const
{
    const MemTable& accounts = m_sources.sourceAccounts;
    const int row =
        accounts.fieldIndex(u"Account") < 0 ? -1 : accounts.find({QStringLiteral("Account")}, {m_account.trimmed()});
    return row < 0 ? QString() : QString::number(CodeValue(accounts.value(row, u"SK")));
}

// ---- Opening and closing -------------------------------------------------------

void OrderRegister::open()
{
    try {
        OrderTables::PrepareBuffer(m_sources.database, dxMemR_OR);
        m_numbers = OrderTables::OrderNumbers(m_sources.database);
        if (const auto last = OrderTables::LastLine(m_sources.database)) {
            m_numberText = last->number;
            m_date = last->date;
            m_rememberedDate = last->date;
        }
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
    OrderTables::LoadSourceAccounts(m_sources.references, m_sources.sourceAccounts);
    checkNetworkCode();
}

void OrderRegister::close()
{
    m_sources.sourceAccounts.clear();
    dxMemR_OR.clear();
    m_sources.recipientAccounts.clear();
    m_numbers.clear();
}

// Every line carries the chosen budget's network code in KOKPOR (N 5): a
// code that does not fit would make every insert fail, so lines are refused
// until another budget is chosen.
void OrderRegister::checkNetworkCode()
{
    const QString code = m_sources.networkCode();
    const qlonglong value = CodeValue(code);
    if (value >= 0 && value <= kLargestNetworkCode) {
        m_linesRefused.reset();
        return;
    }
    m_linesRefused = QStringLiteral("Код розпорядника (КПОЛ) %1 обраного бюджету не вміщується в поле KOKPOR "
                                    "файлу Order.dbf (не більше 5 цифр)!\n"
                                    "Додавати записи до розпоряджень неможливо: виправте код в довіднику бюджетів.")
                         .arg(code);
    ShowError(*m_linesRefused);
}

// ---- Commands ----------------------------------------------------------------------

bool OrderRegister::load()
{
    if (m_numberText.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Потрібно задати номер розпорядження !"));
        return false;
    }
    const auto number = OrderTables::OrderNumberOf(m_numberText);
    if (!number) {
        ShowError(OrderTables::OrderNumberRefusal(m_numberText));
        return false;
    }
    try {
        OrderTables::LoadOrder(m_sources.database, dxMemR_OR, *number);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    dxMemR_OR.first();
    if (!dxMemR_OR.isEmpty()) {
        m_budget = dxMemR_OR.value(0, u"Budget").toString();
        m_date = dxMemR_OR.value(0, u"Dagl").toDate();
        m_territory = m_savedTerritory;
        const QString account = dxMemR_OR.value(0, u"Nlsa").toString();
        // The line form needs the source account current and its recipients
        // loaded; the account field then holds what the lines carry.
        if (account != m_account || m_sources.recipientAccounts.isEmpty()) {
            m_account = account;
            accountChanged();
        }
    }
    return true;
}

void OrderRegister::startNew(const QDate& today)
{
    m_headerEditable = true;
    m_budget = BudgetCodePart(Program().BUDG);
    m_territory = m_savedTerritory;
    m_date = today;
    int largest = 0;
    try {
        largest = OrderTables::LargestNumber(OrderTables::OrderNumbers(m_sources.database));
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
    m_numberText = QString::number(largest + 1);
    dxMemR_OR.clear();
    checkNetworkCode();
}

void OrderRegister::numberChosen(int index)
{
    if (index < 0 || index >= m_numbers.size())
        return;
    m_numberText = m_numbers.at(index).number;
    m_date = m_numbers.at(index).date;
    m_rememberedDate = m_date;
}

void OrderRegister::dateLeft()
{
    if (m_date == m_rememberedDate)
        return;
    const auto number = OrderTables::OrderNumberOf(m_numberText);
    if (!number) {
        ShowError(OrderTables::OrderNumberRefusal(m_numberText));
        m_date = m_rememberedDate;
        return;
    }
    try {
        OrderTables::Redate(m_sources.database, *number, m_date);
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Дату розпорядження не змінено:\n") + e.message());
        m_date = m_rememberedDate;
        return;
    }
    // The loaded lines of that order carry the date now stored, so that the
    // order file names and dates them as the table does.
    const int date = dxMemR_OR.fieldIndex(u"DAGL");
    for (int row = 0; date >= 0 && row < dxMemR_OR.rowCount(); ++row) {
        if (OrderTables::OrderNumberOf(dxMemR_OR.value(row, u"NRGL").toString()) == number
            && CodeValue(dxMemR_OR.value(row, u"KVKD")) != 3)
            dxMemR_OR.setValue(row, date, m_date);
    }
    m_rememberedDate = m_date;
}

void OrderRegister::accountChanged()
{
    if (!m_sources.sourceAccounts.locate(u"Account", m_account.trimmed()))
        ShowError(QStringLiteral("Рахунок не внесено в довідник рахунків для розпорядження!"));
    if (const LoadOutcome load = OrderTables::LoadRecipients(m_sources.references, m_sources.recipientAccounts,
                                                             OrderTables::RecipientRows::Accounts);
        !load)
        ShowMessage(
            load.told(QStringLiteral("Файл AccDisKr.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI")));
    ReloadReferenceCopy(m_sources.localDepartmentsQuery, m_sources.localDepartments, QStringLiteral("Kvk_mb.dbf"));
}

void OrderRegister::territoryLeft()
{
    m_savedTerritory = m_territory;
}

void OrderRegister::toggleMark()
{
    RegisterMarks::toggle(dxMemR_OR, u"KVKD");
}

void OrderRegister::markAll()
{
    RegisterMarks::markAll(dxMemR_OR, u"KVKD");
}

void OrderRegister::unmarkAll()
{
    RegisterMarks::clearAll(dxMemR_OR, u"KVKD");
}

void OrderRegister::deleteCurrent()
{
    const int row = dxMemR_OR.currentRow();
    if (row < 0 || CodeValue(dxMemR_OR.value(row, u"Kvkd")) != 0)
        return;
    if (!AskYesNo(QStringLiteral("Ви бажаєте вилучити запис\n з бази розпоряджень ?")))
        return;
    try {
        OrderTables::DeleteLine(m_sources.database, dxMemR_OR, row);
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Запис №%1 не вилучено з бази розпоряджень:\n").arg(row + 1) + e.message());
    }
}

bool OrderRegister::prepareNewLine()
{
    if (m_account.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Не вказано рахунок, з якого здійснюється розпорядження !"));
        return false;
    }
    if (!OrderTables::OrderNumberOf(m_numberText)) {
        ShowError(OrderTables::OrderNumberRefusal(m_numberText));
        return false;
    }
    if (m_linesRefused) {
        ShowError(*m_linesRefused);
        return false;
    }
    return true;
}

ExchangeWriteResult OrderRegister::writeExchangeFile(ExchangeSaveChooser& chooser)
{
    const int current = dxMemR_OR.currentRow();
    const ExchangeWriteResult result =
        WriteExchangeFile(OrderExchangeFile(dxMemR_OR, m_account), m_sources.database, chooser);
    if (current >= 0 && current < dxMemR_OR.rowCount())
        dxMemR_OR.setCurrentRow(current);
    return result;
}

bool OrderRegister::saveRow(const FieldLabels& labels)
{
    const int row = dxMemR_OR.currentRow();
    if (row < 0)
        return false;
    try {
        OrderTables::InsertLine(m_sources.database, dxMemR_OR, row);
    } catch (const DbfError& e) {
        ShowError(labels.describe(e));
        return false;
    }
    ShowMessage(QStringLiteral("Запис внесено в базу розпоряджень !"));
    return true;
}
