/*
 * Keeps one distribution document in step across the header fields, the buffer dxMemR_DR and the
 * stored table. Opening, reloading and picking from the archive end in loadCurrent, which fills
 * the buffer and derives the header from its first line. Commands that replace or renumber the
 * document hold one lock while they archive the old one and change the table, and touch the buffer
 * only after that succeeds. Number and date are compared with their remembered values, so leaving
 * a field unchanged writes nothing. A failed load of an existing table sets m_unreadable, which
 * makes such commands refuse.
 */
#include "distribution/DistributionRegister.h"

#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/registers/RegisterMarks.h"
#include "core/registers/StoredRows.h"
#include "core/tables/StoredText.h"
#include "core/values/TextRoutines.h"
#include "db/DataError.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionExchangeFile.h"
#include "distribution/DistributionLines.h"
#include "distribution/DistributionSources.h"
#include "reference/RecipientAccountRules.h"
#include "reference/ReferenceChecks.h"

#include <algorithm>


namespace {

// Starts from 0, so an empty archive gives 0 and the first new document gets number 1; archived
// numbers 3, 7 and 5 give 7.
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

// The column is looked up once, and a buffer without it ends the loop before the first line.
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
    // The setting may hold the kUndefined placeholder instead of a code, which counts as not set,
    // just as blanks do.
    const QString region = Program().cxObl.trimmed();
    if (!region.isEmpty() && region != QString::fromUtf8(kUndefined))
        return true;
    ShowError(QStringLiteral("В налаштуванні не задано код УОР !"));
    return false;
}

QString DistributionRegisterCaption(const QString& vidB)
{
    return vidB == u"ДБ" ? QStringLiteral("Розподіл відкритих асигнувань")
                         : QStringLiteral("Розподіл виділених бюджетних асигнувань");
}

// The copy in m_sources still refers to the caller's tables and connections, so these must outlive
// the register.
DistributionRegister::DistributionRegister(const DistributionSources& sources) : m_sources(sources) {}

QString DistributionRegister::ArchiveCaption(const DistributionTables::TNumDate& item)
{
    // Only a real date value is formatted; a value of another type appears as its own text, so an
    // empty one leaves nothing after "від".
    const QString date = item.date.typeId() == QMetaType::QDate
                             ? item.date.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                             : item.date.toString();
    return QStringLiteral("№") + item.number.toString() + QStringLiteral(" від ") + date;
}

// ---- Opening and closing -------------------------------------------------------

void DistributionRegister::open(const QDate& today)
{
    // Comes before loadCurrent, because showing the first line looks its account up in these
    // source accounts.
    m_sources.loadSourceAccounts();
    // Gives the list a fresh try after an earlier failure. It is emptied too, since
    // fillArchiveMenu leaves the old items in place when the archive has no documents.
    m_archiveListShown = true;
    m_archive.clear();
    loadCurrent(true, today);
    fillArchiveMenu();
    // The departments and the network of the own region, for the checks and
    // the entry forms.
    const QString region = OwnRegionCode(Program().cxObl);
    if (IsDistrictLevel(Program().cxRiv))
        m_sources.loadDistricts(region);
    m_sources.loadNetworkUnits(region, true);
}

void DistributionRegister::close()
{
    // The members are references, so the tables can be emptied through a const object, and
    // anything else using the same tables finds them empty as well.
    const DistributionSources& d = m_sources;
    d.districts.clear();
    d.sourceAccounts.clear();
    dxMemR_DR.clear();
    d.recipientAccounts.clear();
    m_archive.clear();
}

bool DistributionRegister::loadCurrent(bool todayWhenEmpty, const QDate& today)
{
    bool loaded = true;
    try {
        DistributionTables::LoadCurrent(m_sources.database, dxMemR_DR);
        m_unreadable.clear();
    } catch (const DbfError& e) {
        // What could not be read is not shown: the window holds an empty
        // document, and a table that exists is kept from every change.
        // A missing table is said at once, as nothing refuses later; an
        // unreadable one is named by each refusal that follows, and at once
        // where what was found in it tells the user what to mend.
        const auto* data = dynamic_cast<const DataError*>(&e);
        const bool missing = data && !data->missingTable().isEmpty();
        m_unreadable = missing ? QString() : e.message();
        dxMemR_DR.clear();
        ShowError(missing ? LoadFailureText() + QStringLiteral("\n\n") + e.message()
                          : LoadOutcome::failed(e).told(LoadFailureText()));
        loaded = false;
    }
    // Runs after a failed load too: the emptied buffer then gives number 0 and no date, and the
    // remembered values follow.
    dxMemR_DR.first();
    showFirstLine();
    m_rememberedNumber = m_number;
    if (todayWhenEmpty && !m_date.isValid())
        m_date = today;
    // Taken after today's date was filled in, so leaving the date field untouched does not count
    // as a change and does not redate the stored lines.
    m_rememberedDate = m_date;
    return loaded;
}

// The header shows the document of the first line; an empty document has
// number 0 and no date.
void DistributionRegister::showFirstLine()
{
    // Only the number and the date are reset; account, fund, budget and kind keep what the header
    // showed before.
    if (dxMemR_DR.isEmpty()) {
        m_number = 0;
        m_date = QDate();
        return;
    }
    showFund(dxMemR_DR.value(0, u"Sk"));
    m_budget = dxMemR_DR.value(0, u"Budget").toString();
    m_number = int(CodeValue(dxMemR_DR.value(0, u"Nrgl")));
    m_date = dxMemR_DR.value(0, u"Dagl").toDate();
    m_kind = KindOfLine(dxMemR_DR.value(0, u"DK"));
    const QString account = dxMemR_DR.value(0, u"Nlsa").toString();
    // The same account is not looked up again, so the fund taken from the line's Sk stands and the
    // recipients stay as loaded. For a different account found among the source accounts,
    // accountChanged replaces that fund with the account's own.
    if (account != m_account) {
        m_account = account;
        accountChanged();
    }
}

// The fund as code "-" name; a code the funds do not know leaves the field
// as it was.
void DistributionRegister::showFund(const QVariant& sk)
{
    const MemTable& funds = m_sources.funds;
    const int row = funds.find({QStringLiteral("SK")}, {CodeValue(sk)});
    if (row >= 0)
        m_fundText = funds.value(row, u"SK").toString() + u'-' + funds.value(row, u"NSK").toString().trimmed();
}

// What the table holds is unknown: archiving it would keep nothing, and
// replacing, renumbering or adding to it would lose what it has.
bool DistributionRegister::refusedWhileUnreadable()
{
    // Empty after a good load and for a missing table alike, so a missing table does not stop the
    // commands.
    if (m_unreadable.isEmpty())
        return false;
    ShowError(LoadFailureText() + QStringLiteral("\n\n") + m_unreadable
              + QStringLiteral(
                  "\n\nФайл поточного розподілу залишено без змін: відновіть його, тоді завантажте розподіл знову "
                  "(\"Завантажити\", F9)."));
    return true;
}

// ---- The archive -----------------------------------------------------------------

void DistributionRegister::fillArchiveMenu()
{
    if (!m_archiveListShown)
        return;
    try {
        const QList<DistributionTables::TNumDate> documents = DistributionTables::ArchivedDocuments(m_sources.database);
        if (!documents.isEmpty())
            m_archive = documents;
    } catch (const DbfError&) {
        // The failure is neither shown nor passed on, so an archive step that has already stored
        // its copy does not fail because of the list.
        m_archive.clear();
        m_archiveListShown = false;
    }
}

// A document is archived before it is replaced or renumbered, once: a
// number already in the archive, and the number 0, are not archived again.
// The archive is asked itself, not the list, which may have been discarded.
bool DistributionRegister::archiveStep(int number)
{
    // Called while the caller holds the lock on the current table. The number 0 is tested first,
    // which spares reading the archive; a failure to read or write it goes to the caller as an
    // exception and stops the change that was to follow.
    if (number == 0 || contains(DistributionTables::ArchivedDocuments(m_sources.database), number))
        return false;
    DistributionTables::ArchiveCurrent(m_sources.database);
    fillArchiveMenu();
    return true;
}

bool DistributionRegister::loadFromArchive(int item)
{
    if (item < 0 || item >= m_archive.size() || refusedWhileUnreadable())
        return false;
    // The number is taken before the archive step, which may refill m_archive and put another
    // document at this position.
    const int number = m_archive.at(item).nrgl();
    try {
        // The lock lasts to the end of the try block, covering both the archiving and the
        // replacement, and is released before the document is loaded again.
        const TableLock current = DistributionTables::LockCurrent(m_sources.database);
        archiveStep(m_number);
        DistributionTables::ReplaceCurrentWithArchived(m_sources.database, number);
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{LoadFailureText()});
        return false;
    }
    // Without a fallback to today, an archived document that has no date is shown with none.
    return loadCurrent(false, QDate());
}

// ---- Commands ----------------------------------------------------------------------

bool DistributionRegister::load(const QDate& today)
{
    return loadCurrent(true, today);
}

bool DistributionRegister::startNew(const QDate& today)
{
    if (refusedWhileUnreadable())
        return false;
    m_headerEditable = true;
    m_budget = BudgetCodePart(Program().BUDG);
    m_kind = DistributionKind::Allocation;
    m_date = today;
    int next = 0;
    try {
        const TableLock current = DistributionTables::LockCurrent(m_sources.database);
        archiveStep(m_number);
        // Read after the archive step so that the document just archived counts: with 7 the
        // largest archived and 8 current, 8 goes into the archive and the new document gets 9.
        next = largestNumber(DistributionTables::ArchivedDocuments(m_sources.database)) + 1;
        DistributionTables::ReplaceCurrentWithTemplate(m_sources.database);
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{LoadFailureText()});
        return false;
    }
    // Set only once the table has been replaced, so a failure leaves the number of the lines still
    // stored.
    m_number = next;
    m_rememberedNumber = next;
    // The buffer is emptied directly, as loadCurrent would find no lines and put the number back
    // to 0.
    dxMemR_DR.clear();
    return true;
}

void DistributionRegister::accountChanged()
{
    const QString account = m_account.trimmed();
    // A blank account leaves the shown fund and the loaded recipients as they were.
    if (account.isEmpty())
        return;
    MemTable& accounts = m_sources.sourceAccounts;
    // The search uses the trimmed text while the message shows the account as typed. The account
    // found becomes the current row, from which fieldValue reads its fund and programme code.
    if (!accounts.locate(u"Account", account))
        ShowError(QStringLiteral("Рахунок ") + m_account
                  + QStringLiteral(" не внесено в довідник рахунків для розподілу!"));
    else
        showFund(accounts.fieldValue(u"SK"));
    m_sources.loadRecipientAccounts(RecipientsOfSource{accounts.fieldValue(u"KPK"), accounts.fieldValue(u"SK")});
}

bool DistributionRegister::numberLeft()
{
    // Tested before the comparison below, so 0 is refused even when the remembered number is 0.
    // Negative input also ends here, because setNumber turns it into 0.
    if (m_number == 0) {
        ShowError(QStringLiteral("Відсутній номер розподілу !"));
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
        // One hold of Vdd.dbf from the archive step to the renumbering: a
        // line another program adds meanwhile waits, and then carries the
        // new number; none is renumbered without having been archived.
        const TableLock current = DistributionTables::LockCurrent(m_sources.database);
        // Archived under the number the stored lines still carry: changing 5 to 8 first stores
        // document 5 in the archive, then renumbers the lines to 8.
        archiveStep(m_rememberedNumber);
        // The archive is read again under the lock. A refusal leaves the stored lines with their
        // old number, while the copy archived one step earlier remains.
        if (contains(DistributionTables::ArchivedDocuments(m_sources.database), m_number)) {
            ShowError(
                QStringLiteral("Розподіл за № %1 існує в архівній базі розподілів! Введіть інший номер розподілу.")
                    .arg(m_number));
            m_number = m_rememberedNumber;
            return false;
        }
        DistributionTables::Renumber(m_sources.database, m_rememberedNumber, m_number);
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Номер розподілу не змінено:\n") + e.message());
        m_number = m_rememberedNumber;
        return false;
    }
    // The buffer follows only after the table has taken the number, so a failed renumbering leaves
    // both with the old one.
    setEveryLine(dxMemR_DR, QStringLiteral("NRGL"), m_number);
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
        // The lines are named by the remembered number, the one they carry in the table, not by
        // what the number field holds.
        DistributionTables::Redate(m_sources.database, m_rememberedNumber, m_date);
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Дату розподілу не змінено:\n") + e.message());
        m_date = m_rememberedDate;
        return;
    }
    setEveryLine(dxMemR_DR, QStringLiteral("DAGL"), m_date);
    m_rememberedDate = m_date;
}

void DistributionRegister::toggleMark()
{
    RegisterMarks::toggle(dxMemR_DR, u"KVKD");
}

void DistributionRegister::markAll()
{
    RegisterMarks::markAll(dxMemR_DR, u"KVKD");
}

void DistributionRegister::unmarkAll()
{
    RegisterMarks::clearAll(dxMemR_DR, u"KVKD");
}

void DistributionRegister::deleteCurrent()
{
    const int row = dxMemR_DR.currentRow();
    // A line marked 4 for export has to be unmarked before it can be deleted, and a line already
    // deleted (3) is not deleted twice; both are passed over without a message.
    if (row < 0 || CodeValue(dxMemR_DR.value(row, u"Kvkd")) != 0)
        return;
    if (!AskYesNo(QStringLiteral("Ви бажаєте вилучити запис\n з бази розподілу ?")))
        return;
    try {
        DistributionLines::DeleteLine(m_sources.database, dxMemR_DR, row);
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        // Rows count from 0 and the message from 1, so row 0 is reported as №1.
        ShowError(QStringLiteral("Запис №%1 не вилучено з бази розподілів:\n").arg(row + 1) + e.message());
    }
}

void DistributionRegister::replaceSignatories()
{
    if (dxMemR_DR.isEmpty())
        return;
    if (!AskYesNo(QStringLiteral(
            "Ви бажаєте замінити в поточному розподілі\n реквізити підписувачів на задані в налаштуванні ?")))
        return;
    const ProgramValues& p = Program();
    // The settings are prepared once for the table's code page, and the same result goes to the
    // table and then to the buffer, so the two hold equal texts.
    const auto signatories =
        DistributionTables::StoredSignatories(TablePage(m_sources.database.folder(), DistributionTables::CurrentFile()),
                                              p.Ker, p.PKer, p.Buh, p.PBuh);
    try {
        DistributionTables::ReplaceSignatories(m_sources.database, signatories);
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Реквізити підписувачів не замінено:\n") + e.message());
        return;
    }
    // The buffer carries what the table now holds, for the exchange file.
    setEveryLine(dxMemR_DR, QStringLiteral("FN"), signatories.head);
    setEveryLine(dxMemR_DR, QStringLiteral("PON"), signatories.headPost);
    setEveryLine(dxMemR_DR, QStringLiteral("FB"), signatories.accountant);
    setEveryLine(dxMemR_DR, QStringLiteral("POB"), signatories.accountantPost);
}

DistributionEntryForm DistributionRegister::prepareNewLine()
{
    if (refusedWhileUnreadable())
        return DistributionEntryForm::None;
    if (m_account.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Не вказано рахунок, з якого здійснюється розподіл !"));
        return DistributionEntryForm::None;
    }
    const ProgramValues& p = Program();
    const QString level = p.cxRiv.trimmed();
    if (m_kind == DistributionKind::Transfer) {
        // Either condition is enough: a transfer at level 3 opens its form when cxSrk is 1,
        // whereas an allocation at that level opens the form for spending units.
        if (level == u"1" || p.cxSrk.trimmed() == u"1")
            return DistributionEntryForm::Transfer;
        ShowMessageBox(MessageKind::Information, QStringLiteral("меню доступне лише\nдля голових розпорядників"),
                       QStringLiteral("УВАГА!!!"));
        return DistributionEntryForm::None;
    }
    if (IsDistrictLevel(level))
        return DistributionEntryForm::SpendingUnits;
    return level == u"1" ? DistributionEntryForm::MainManager : DistributionEntryForm::None;
}

ExchangeWriteResult DistributionRegister::writeExchangeFile(ExchangeSaveChooser& chooser)
{
    // Writing the file may move the current row, so it is noted here and put back afterwards if
    // the buffer still has that many rows.
    const int current = dxMemR_DR.currentRow();
    const ExchangeWriteResult result =
        WriteExchangeFile(DistributionExchangeFile(dxMemR_DR, m_account, m_kind, m_sources.networkCode()),
                          m_sources.database, chooser);
    if (current >= 0 && current < dxMemR_DR.rowCount())
        dxMemR_DR.setCurrentRow(current);
    return result;
}

bool DistributionRegister::saveRow(const FieldLabels& labels)
{
    const int row = dxMemR_DR.currentRow();
    if (row < 0 || refusedWhileUnreadable())
        return false;
    try {
        // On success the buffer row also receives its record, by which a later deletion finds the
        // stored line.
        DistributionLines::InsertLine(m_sources.database, dxMemR_DR, row);
    } catch (const DbfError& e) {
        // The labels let the message name a refused value by the caption the user sees in the
        // entry form.
        ShowError(labels.describe(e));
        return false;
    }
    ShowMessage(QStringLiteral("Запис внесено в базу розподілів !"));
    return true;
}
