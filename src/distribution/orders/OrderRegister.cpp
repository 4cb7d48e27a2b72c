#include "distribution/orders/OrderRegister.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/RegisterMarks.h"
#include "core/Settings.h"
#include "core/StoredRows.h"
#include "core/TextRoutines.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "distribution/DistributionChecks.h"
#include "distribution/orders/OrderExchangeFile.h"
#include "reference/ReferenceCopies.h"

using namespace Qt::StringLiterals;

namespace {

// KOKPOR, the budget's network code on every line, is N 5.
constexpr qlonglong kLargestNetworkCode = 99999;

}  // namespace

bool OrdersRegisterReady()
{
    const QString region = Program().cxObl.trimmed();
    if (!region.isEmpty() && region != QString::fromUtf8(kUndefined))
        return true;
    ShowError(u"В налаштуванні не задано код ГУОРУ !"_s);
    return false;
}

OrderRegister::OrderRegister(Tdm& data, MemTable& lines) : m_data(data), m_lines(lines) {}

int OrderRegister::number() const
{
    return OrderTables::OrderNumberOf(m_numberText).value_or(0);
}

QString OrderRegister::fundText() const
{
    const MemTable& sources = m_data.dxMemAccD;
    const int row = sources.fieldIndex(u"Account") < 0 ? -1 : sources.find({u"Account"_s}, {m_account.trimmed()});
    return row < 0 ? QString() : QString::number(CodeValue(sources.value(row, u"SK")));
}

// ---- Opening and closing -------------------------------------------------------

void OrderRegister::open()
{
    try {
        OrderTables::PrepareBuffer(m_data.ADOConnection2, m_lines);
        m_numbers = OrderTables::OrderNumbers(m_data.ADOConnection2);
        if (const auto last = OrderTables::LastLine(m_data.ADOConnection2)) {
            m_numberText = last->number;
            m_date = last->date;
            m_rememberedDate = last->date;
        }
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
    OrderTables::LoadSourceAccounts(m_data);
    checkNetworkCode();
}

void OrderRegister::close()
{
    Tdm& d = m_data;
    d.dxMemAccD.clear();
    m_lines.clear();
    d.dxMemAccKr.clear();
    m_numbers.clear();
}

// Every line carries the chosen budget's network code in KOKPOR (N 5): a
// code that does not fit would make every insert fail, so lines are refused
// until another budget is chosen.
void OrderRegister::checkNetworkCode()
{
    const QString code = CurrentNetworkCode(m_data);
    const qlonglong value = CodeValue(code);
    if (value >= 0 && value <= kLargestNetworkCode) {
        m_linesRefused.reset();
        return;
    }
    m_linesRefused = u"Код розпорядника (КПОЛ) %1 обраного бюджету не вміщується в поле KOKPOR "
                     u"файлу Order.dbf (не більше 5 цифр)!\n"
                     u"Додавати записи до розпоряджень неможливо: виправте код в довіднику бюджетів."_s.arg(code);
    ShowError(*m_linesRefused);
}

// ---- Commands ----------------------------------------------------------------------

bool OrderRegister::acExecExecute()
{
    if (m_numberText.trimmed().isEmpty()) {
        ShowMessage(u"Потрібно задати номер розпорядження !"_s);
        return false;
    }
    const auto number = OrderTables::OrderNumberOf(m_numberText);
    if (!number) {
        ShowError(OrderTables::OrderNumberRefusal(m_numberText));
        return false;
    }
    try {
        OrderTables::LoadOrder(m_data.ADOConnection2, m_lines, *number);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    m_lines.first();
    if (!m_lines.isEmpty()) {
        m_budget = m_lines.value(0, u"Budget").toString();
        m_date = m_lines.value(0, u"Dagl").toDate();
        m_territory = Program().NameTer;
        const QString account = m_lines.value(0, u"Nlsa").toString();
        // The line form needs the source account current and its recipients
        // loaded; the account field then holds what the lines carry.
        if (account != m_account || m_data.dxMemAccKr.isEmpty()) {
            m_account = account;
            accountChanged();
        }
    }
    return true;
}

void OrderRegister::acNewExecute(const QDate& today)
{
    m_headerEditable = true;
    m_budget = BudgetCodePart(Program().BUDG);
    m_territory = Program().NameTer;
    m_date = today;
    int largest = 0;
    try {
        largest = OrderTables::LargestNumber(OrderTables::OrderNumbers(m_data.ADOConnection2));
    } catch (const DbfError& e) {
        ShowError(e.message());
    }
    m_numberText = QString::number(largest + 1);
    m_lines.clear();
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
        OrderTables::Redate(m_data.ADOConnection2, *number, m_date);
    } catch (const DbfError& e) {
        ShowError(u"Дату розпорядження не змінено:\n"_s + e.message());
        m_date = m_rememberedDate;
        return;
    }
    // The loaded lines of that order carry the date now stored, so that the
    // order file names and dates them as the table does.
    const int date = m_lines.fieldIndex(u"DAGL");
    for (int row = 0; date >= 0 && row < m_lines.rowCount(); ++row) {
        if (OrderTables::OrderNumberOf(m_lines.value(row, u"NRGL").toString()) == number
            && CodeValue(m_lines.value(row, u"KVKD")) != 3)
            m_lines.setValue(row, date, m_date);
    }
    m_rememberedDate = m_date;
}

void OrderRegister::accountChanged()
{
    MemTable& sources = m_data.dxMemAccD;
    if (!sources.locate(u"Account", m_account.trimmed()))
        ShowError(u"Рахунок не внесено в довідник рахунків для розпорядження!"_s);
    if (!OrderTables::LoadRecipients(m_data, OrderTables::RecipientRows::Accounts))
        ShowMessage(u"Файл AccDisKr.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"_s);
    ReloadReferenceCopy(m_data.qrSelKVK_MB, m_data.dxMemKvkMB, u"Kvk_mb.dbf"_s);
}

void OrderRegister::territoryLeft()
{
    Program().NameTer = m_territory;
    SaveTerritoryName();
}

void OrderRegister::acEnabledExecute()
{
    RegisterMarks::toggle(m_lines, u"KVKD");
}

void OrderRegister::acEnableAllExecute()
{
    RegisterMarks::markAll(m_lines, u"KVKD");
}

void OrderRegister::acRecallAllExecute()
{
    RegisterMarks::clearAll(m_lines, u"KVKD");
}

void OrderRegister::acDeleteExecute()
{
    const int row = m_lines.currentRow();
    if (row < 0 || CodeValue(m_lines.value(row, u"Kvkd")) != 0)
        return;
    if (!AskYesNo(u"Ви бажаєте вилучити запис\n з бази розпоряджень ?"_s))
        return;
    try {
        OrderTables::DeleteLine(m_data.ADOConnection2, m_lines, row);
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(u"Запис №%1 не вилучено з бази розпоряджень:\n"_s.arg(row + 1) + e.message());
    }
}

bool OrderRegister::acInsertExecute()
{
    if (m_account.trimmed().isEmpty()) {
        ShowError(u"Не вказано рахунок, з якого здійснюється розпорядження !"_s);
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
    Program().EditMode = 1;
    return true;
}

ExchangeWriteResult OrderRegister::acSaveVddExecute(ExchangeSaveChooser& chooser)
{
    const int current = m_lines.currentRow();
    const ExchangeWriteResult result =
        WriteExchangeFile(OrderExchangeFile(m_lines, m_account), m_data.ADOConnection2, chooser);
    if (current >= 0 && current < m_lines.rowCount())
        m_lines.setCurrentRow(current);
    return result;
}

bool OrderRegister::acSaveDExecute()
{
    const int row = m_lines.currentRow();
    if (row < 0)
        return false;
    try {
        OrderTables::InsertLine(m_data.ADOConnection2, m_lines, row);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    ShowMessage(u"Запис внесено в базу розпоряджень !"_s);
    return true;
}
