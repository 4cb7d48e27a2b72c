#include "distribution/DistributionRegister.h"

#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/RegisterMarks.h"
#include "core/StoredRows.h"
#include "core/TextRoutines.h"
#include "datamodule/Tdm.h"
#include "db/DataError.h"
#include "db/MemTable.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionExchangeFile.h"
#include "distribution/DistributionLines.h"
#include "reference/RecipientAccountRules.h"
#include "reference/ReferenceChecks.h"
#include "reference/ReferenceSources.h"
#include "reference/SourceAccountRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int largestNumber(const QList<DistributionTables::TNumDate>& documents)
{
    int largest = 0;
    for (const auto& d : documents)
        largest = std::max(largest, d.nrgl());
    return largest;
}

bool contains(const QList<DistributionTables::TNumDate>& documents, int number)
{
    return std::any_of(documents.begin(), documents.end(),
                       [number](const DistributionTables::TNumDate& d) { return d.nrgl() == number; });
}

void setEveryLine(MemTable& lines, const QString& field, const QVariant& value)
{
    const int index = lines.fieldIndex(field);
    for (int row = 0; index >= 0 && row < lines.rowCount(); ++row)
        lines.setValue(row, index, value);
}

}  // namespace

DistributionKind KindOfLine(const QVariant& dk)
{
    switch (CodeValue(dk)) {
    case 0:
        return DistributionKind::Allocation;
    case 30:
        return DistributionKind::Transfer;
    default:
        return DistributionKind::Credit;
    }
}

bool DistributionRegisterAllowed()
{
    const QString region = Program().cxObl.trimmed();
    if (!region.isEmpty() && region != QString::fromUtf8(kUndefined))
        return true;
    ShowError(u"В налаштуванні не задано код УОР !"_s);
    return false;
}

QString DistributionRegisterCaption(const QString& vidB)
{
    return vidB == u"ДБ" ? u"Розподіл відкритих асигнувань"_s : u"Розподіл виділених бюджетних асигнувань"_s;
}

DistributionRegister::DistributionRegister(Tdm& data, MemTable& lines) : m_data(data), m_lines(lines) {}

QString DistributionRegister::ArchiveCaption(const DistributionTables::TNumDate& item)
{
    const QString date = item.date.typeId() == QMetaType::QDate ? item.date.toDate().toString(u"dd.MM.yyyy"_s)
                                                                 : item.date.toString();
    return u"№"_s + item.number.toString() + u" від "_s + date;
}

// ---- Opening and closing -------------------------------------------------------

void DistributionRegister::open(const QDate& today)
{
    LoadSourceAccounts(ReferenceSourcesOf(m_data));
    m_archiveListShown = true;
    m_archive.clear();
    loadCurrent(true, today);
    fillArchiveMenu();
    // The departments and the network of the own region, for the checks and
    // the entry forms.
    const QString region = OwnRegionCode(Program().cxObl);
    if (IsDistrictLevel(Program().cxRiv))
        LoadDistricts(ReferenceSourcesOf(m_data), region);
    m_data.LoadNetworkUnits(region);
}

void DistributionRegister::close()
{
    Tdm& d = m_data;
    d.dxMemR_Vor.clear();
    d.dxMemAccD.clear();
    m_lines.clear();
    d.dxMemAccKr.clear();
    m_archive.clear();
}

bool DistributionRegister::loadCurrent(bool todayWhenEmpty, const QDate& today)
{
    bool loaded = true;
    try {
        DistributionTables::LoadCurrent(m_data.ADOConnection2, m_lines);
        m_unreadable.clear();
    } catch (const DbfError& e) {
        // What could not be read is not shown: the window holds an empty
        // document, and a table that exists is kept from every change.
        // A missing table is said at once, as nothing refuses later; an
        // unreadable one is named by each refusal that follows.
        const auto* data = dynamic_cast<const DataError*>(&e);
        const bool missing = data && !data->missingTable().isEmpty();
        m_unreadable = missing ? QString() : e.message();
        m_lines.clear();
        ShowError(missing ? LoadFailureText() + u"\n\n"_s + e.message() : LoadFailureText());
        loaded = false;
    }
    m_lines.first();
    showFirstLine();
    m_rememberedNumber = m_number;
    if (todayWhenEmpty && !m_date.isValid())
        m_date = today;
    m_rememberedDate = m_date;
    return loaded;
}

// The header shows the document of the first line; an empty document has
// number 0 and no date.
void DistributionRegister::showFirstLine()
{
    if (m_lines.isEmpty()) {
        m_number = 0;
        m_date = QDate();
        return;
    }
    showFund(m_lines.value(0, u"Sk"));
    m_budget = m_lines.value(0, u"Budget").toString();
    m_number = int(CodeValue(m_lines.value(0, u"Nrgl")));
    m_date = m_lines.value(0, u"Dagl").toDate();
    m_kind = KindOfLine(m_lines.value(0, u"DK"));
    const QString account = m_lines.value(0, u"Nlsa").toString();
    if (account != m_account) {
        m_account = account;
        accountChanged();
    }
}

// The fund as code "-" name; a code the funds do not know leaves the field
// as it was.
void DistributionRegister::showFund(const QVariant& sk)
{
    const MemTable& funds = m_data.dxMemR_SK;
    const int row = funds.find({u"SK"_s}, {CodeValue(sk)});
    if (row >= 0)
        m_fundText = funds.value(row, u"SK").toString() + u'-' + funds.value(row, u"NSK").toString().trimmed();
}

// What the table holds is unknown: archiving it would keep nothing, and
// replacing, renumbering or adding to it would lose what it has.
bool DistributionRegister::refusedWhileUnreadable()
{
    if (m_unreadable.isEmpty())
        return false;
    ShowError(LoadFailureText() + u"\n\n"_s + m_unreadable
              + u"\n\nФайл поточного розподілу залишено без змін: відновіть його, тоді завантажте розподіл знову "
                u"(\"Завантажити\", F9)."_s);
    return true;
}

// ---- The archive -----------------------------------------------------------------

void DistributionRegister::fillArchiveMenu()
{
    if (!m_archiveListShown)
        return;
    try {
        const QList<DistributionTables::TNumDate> documents =
            DistributionTables::ArchivedDocuments(m_data.ADOConnection2);
        if (!documents.isEmpty())
            m_archive = documents;
    } catch (const DbfError&) {
        m_archive.clear();
        m_archiveListShown = false;
    }
}

// A document is archived before it is replaced or renumbered, once: a
// number already in the archive, and the number 0, are not archived again.
// The archive is asked itself, not the list, which may have been discarded.
bool DistributionRegister::archiveStep(int number)
{
    if (number == 0 || contains(DistributionTables::ArchivedDocuments(m_data.ADOConnection2), number))
        return false;
    DistributionTables::ArchiveCurrent(m_data.ADOConnection2);
    fillArchiveMenu();
    return true;
}

bool DistributionRegister::loadFromArchive(int item)
{
    if (item < 0 || item >= m_archive.size() || refusedWhileUnreadable())
        return false;
    const int number = m_archive.at(item).nrgl();
    try {
        archiveStep(m_number);
        DistributionTables::ReplaceCurrentWithArchived(m_data.ADOConnection2, number);
    } catch (const DbfError&) {
        ShowError(LoadFailureText());
        return false;
    }
    return loadCurrent(false, QDate());
}

// ---- Commands ----------------------------------------------------------------------

bool DistributionRegister::acExecExecute(const QDate& today)
{
    return loadCurrent(true, today);
}

bool DistributionRegister::acNewExecute(const QDate& today)
{
    if (refusedWhileUnreadable())
        return false;
    m_headerEditable = true;
    m_budget = BudgetCodePart(Program().BUDG);
    m_kind = DistributionKind::Allocation;
    m_date = today;
    int next = 0;
    try {
        archiveStep(m_number);
        next = largestNumber(DistributionTables::ArchivedDocuments(m_data.ADOConnection2)) + 1;
        DistributionTables::ReplaceCurrentWithTemplate(m_data.ADOConnection2);
    } catch (const DbfError&) {
        ShowError(LoadFailureText());
        return false;
    }
    m_number = next;
    m_rememberedNumber = next;
    m_lines.clear();
    return true;
}

void DistributionRegister::accountChanged()
{
    const QString account = m_account.trimmed();
    if (account.isEmpty())
        return;
    MemTable& sources = m_data.dxMemAccD;
    if (!sources.locate(u"Account", account))
        ShowError(u"Рахунок "_s + m_account + u" не внесено в довідник рахунків для розподілу!"_s);
    else
        showFund(sources.fieldValue(u"SK"));
    LoadRecipientAccounts(ReferenceSourcesOf(m_data), RecipientsOfSource{sources.fieldValue(u"KPK"),
                          sources.fieldValue(u"SK")});
}

bool DistributionRegister::numberLeft()
{
    if (m_number == 0) {
        ShowError(u"Відсутній номер розподілу !"_s);
        m_number = m_rememberedNumber;
        return false;
    }
    if (m_number == m_rememberedNumber)
        return true;
    if (refusedWhileUnreadable()) {
        m_number = m_rememberedNumber;
        return false;
    }
    try {
        archiveStep(m_rememberedNumber);
        if (contains(DistributionTables::ArchivedDocuments(m_data.ADOConnection2), m_number)) {
            ShowError(u"Розподіл за № %1 існує в архівній базі розподілів! Введіть інший номер розподілу."_s.arg(m_number));
            m_number = m_rememberedNumber;
            return false;
        }
        DistributionTables::Renumber(m_data.ADOConnection2, m_rememberedNumber, m_number);
    } catch (const DbfError& e) {
        ShowError(u"Номер розподілу не змінено:\n"_s + e.message());
        m_number = m_rememberedNumber;
        return false;
    }
    setEveryLine(m_lines, u"NRGL"_s, m_number);
    m_rememberedNumber = m_number;
    return true;
}

void DistributionRegister::dateLeft()
{
    if (m_date == m_rememberedDate)
        return;
    if (refusedWhileUnreadable()) {
        m_date = m_rememberedDate;
        return;
    }
    try {
        DistributionTables::Redate(m_data.ADOConnection2, m_rememberedNumber, m_date);
    } catch (const DbfError& e) {
        ShowError(u"Дату розподілу не змінено:\n"_s + e.message());
        m_date = m_rememberedDate;
        return;
    }
    setEveryLine(m_lines, u"DAGL"_s, m_date);
    m_rememberedDate = m_date;
}

void DistributionRegister::acEnabledExecute()
{
    RegisterMarks::toggle(m_lines, u"KVKD");
}

void DistributionRegister::acEnableAllExecute()
{
    RegisterMarks::markAll(m_lines, u"KVKD");
}

void DistributionRegister::acRecallAllExecute()
{
    RegisterMarks::clearAll(m_lines, u"KVKD");
}

void DistributionRegister::acDeleteExecute()
{
    const int row = m_lines.currentRow();
    if (row < 0 || CodeValue(m_lines.value(row, u"Kvkd")) != 0)
        return;
    if (!AskYesNo(u"Ви бажаєте вилучити запис\n з бази розподілу ?"_s))
        return;
    try {
        DistributionLines::DeleteLine(m_data.ADOConnection2, m_lines, row);
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(u"Запис №%1 не вилучено з бази розподілів:\n"_s.arg(row + 1) + e.message());
    }
}

void DistributionRegister::replaceSignatories()
{
    if (m_lines.isEmpty())
        return;
    if (!AskYesNo(u"Ви бажаєте замінити в поточному розподілі\n реквізити підписувачів на задані в налаштуванні ?"_s))
        return;
    const ProgramValues& p = Program();
    const auto signatories = DistributionTables::StoredSignatories(p.Ker, p.PKer, p.Buh, p.PBuh);
    try {
        DistributionTables::ReplaceSignatories(m_data.ADOConnection2, signatories);
    } catch (const DbfError& e) {
        ShowError(u"Реквізити підписувачів не замінено:\n"_s + e.message());
        return;
    }
    // The buffer carries what the table now holds, for the exchange file.
    setEveryLine(m_lines, u"FN"_s, signatories.head);
    setEveryLine(m_lines, u"PON"_s, signatories.headPost);
    setEveryLine(m_lines, u"FB"_s, signatories.accountant);
    setEveryLine(m_lines, u"POB"_s, signatories.accountantPost);
}

DistributionEntryForm DistributionRegister::acInsertExecute()
{
    if (refusedWhileUnreadable())
        return DistributionEntryForm::None;
    if (m_account.trimmed().isEmpty()) {
        ShowError(u"Не вказано рахунок, з якого здійснюється розподіл !"_s);
        return DistributionEntryForm::None;
    }
    ProgramValues& p = Program();
    p.EditMode = 1;
    const QString level = p.cxRiv.trimmed();
    if (m_kind == DistributionKind::Transfer) {
        if (level == u"1" || p.cxSrk.trimmed() == u"1")
            return DistributionEntryForm::Transfer;
        ShowMessageBox(MessageKind::Information, u"меню доступне лише\nдля голових розпорядників"_s, u"УВАГА!!!"_s);
        return DistributionEntryForm::None;
    }
    if (IsDistrictLevel(level))
        return DistributionEntryForm::SpendingUnits;
    return level == u"1" ? DistributionEntryForm::MainManager : DistributionEntryForm::None;
}

ExchangeWriteResult DistributionRegister::acSaveVddExecute(ExchangeSaveChooser& chooser)
{
    const int current = m_lines.currentRow();
    const ExchangeWriteResult result =
        WriteExchangeFile(DistributionExchangeFile(m_lines, m_account, m_kind, CurrentNetworkCode(m_data)),
                          m_data.ADOConnection2, chooser);
    if (current >= 0 && current < m_lines.rowCount())
        m_lines.setCurrentRow(current);
    return result;
}

bool DistributionRegister::acSaveDExecute()
{
    const int row = m_lines.currentRow();
    if (row < 0 || refusedWhileUnreadable())
        return false;
    try {
        DistributionLines::InsertLine(m_data.ADOConnection2, m_lines, row);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    ShowMessage(u"Запис внесено в базу розподілів !"_s);
    return true;
}
