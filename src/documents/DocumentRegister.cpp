#include "documents/DocumentRegister.h"

#include "core/values/AccountChecks.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/messages/Progress.h"
#include "core/registers/RegisterMarks.h"
#include "core/registers/RowState.h"
#include "core/values/TextRoutines.h"
#include "documents/DocumentTables.h"
#include "documents/OrderNumbering.h"
#include "documents/PaymentDocuments.h"

#include <utility>

namespace {

QString progressLine(DocumentTable table, const MemTable& buffer, int row)
{
    if (table == DocumentTable::PaymentOrders)
        return QStringLiteral("вилучення платіжного документа № ") + RemoveBlanks(buffer.value(row, u"ND").toString())
               + QStringLiteral(" від ") + ShortDate(buffer.value(row, u"DA").toDate());
    return QStringLiteral("вилучення зобо\"язання №  ") + RemoveBlanks(buffer.value(row, u"NDOC").toString())
           + QStringLiteral(" від ") + ShortDate(buffer.value(row, u"DATEDOC").toDate());
}

RowState stateOf(const MemTable& buffer, int row)
{
    return RowStateOf(buffer.value(row, u"OP"));
}

// An order settles a financial commitment when it repeats the commitment's
// payer account, payee account, first economic code, number and date.
bool settles(const MemTable& orders, int order, const MemTable& commitments, int commitment)
{
    static const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"NLSA", u"RRAX"}, {u"NLSK", u"NLSK"}, {u"KEKV", u"KEKV"}, {u"NDOC", u"NDOCF"}, {u"DATEDOC", u"DATEDOCF"}};
    for (const auto& [own, theirs] : pairs) {
        QVariant a = orders.value(order, QStringView(own));
        QVariant b = commitments.value(commitment, QStringView(theirs));
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            a = a.toString().trimmed();
            b = b.toString().trimmed();
        }
        if (!MemTable::valuesEqual(a, b))
            return false;
    }
    return true;
}

}  // namespace

RegisterDialog DialogOfKind(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::ExpenditureOrder:
        return RegisterDialog::PayOrder;
    case DocumentKind::OtherClientsOrder:
        return RegisterDialog::PayOther;
    case DocumentKind::CashOrder:
        return RegisterDialog::PayCash;
    case DocumentKind::TransferOrder:
        return RegisterDialog::PaySubv;
    }
    return RegisterDialog::None;
}

DocumentRegister::DocumentRegister(const DocumentSources& sources)
    : m_sources(sources),
      m_qrSelR(sources.database, QStringLiteral("SELECT ") + StoredRows::bufferColumns()
                                     + QStringLiteral(" FROM\n\"URZB.dbf\"\n"
                                                      "WHERE DATER BETWEEN :stDA AND :finDA AND RRAX = :aAccount"
                                                      " AND SK = :cbSK")),
      m_qrSelR_ZP(sources.database, QStringLiteral("SELECT ") + StoredRows::bufferColumns()
                                        + QStringLiteral(" FROM \"PM.dbf\"\n"
                                                         "WHERE DA BETWEEN :stDA AND :finDA AND NLSA = :aAccount"
                                                         " AND SK = :cbSK")),
      m_qrSelR_ZP1(sources.database, QStringLiteral("SELECT * FROM \"PM.dbf\"\n"
                                                    "WHERE rowid = :RECNO AND ND = :ND AND Nlsa = :Nlsa"
                                                    " AND OP <> 3"))
{
}

DocumentRegister::~DocumentRegister() = default;

MemTable& DocumentRegister::bufferOf(DocumentTable table)
{
    switch (table) {
    case DocumentTable::LegalCommitments:
        return dxMemR_ZU;
    case DocumentTable::FinCommitments:
        return dxMemR_ZF;
    case DocumentTable::PaymentOrders:
        break;
    }
    return dxMemR_ZP;
}

// ---- Parameters ------------------------------------------------------------

QChar DocumentRegister::fundCode() const
{
    return m_fundText.isEmpty() ? QChar() : m_fundText.at(0);
}

int DocumentRegister::fund() const
{
    return fundCode().isDigit() ? fundCode().digitValue() : -1;
}

void DocumentRegister::setFundText(const QString& text)
{
    m_fundText = text;
    m_account.clear();
    m_menus.applyKinds(OrderKindsOfFund(fundCode()));
}

QString DocumentRegister::fundLeft(const QString& text)
{
    QString shown = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
    const QChar code = shown.at(0);
    const MemTable& funds = m_sources.funds;
    int found = -1;
    for (int row = 0; code.isDigit() && row < funds.rowCount(); ++row) {
        if (funds.value(row, u"SK").toInt() == code.digitValue()) {
            found = row;
            break;
        }
    }
    if (found >= 0)
        shown =
            funds.value(found, u"SK").toString() + QLatin1Char('-') + funds.value(found, u"NSK").toString().trimmed();
    if (shown != m_fundText)
        setFundText(shown);
    if (found >= 0)
        loadAccountList();
    return shown;
}

void DocumentRegister::setAccount(const QString& text)
{
    m_account = text;
    m_menus.applyKinds(OrderKindsOfAccount(text, fundCode()));
}

void DocumentRegister::accountLeft()
{
    const QString account = m_account.trimmed().toUpper();
    if (account.isEmpty())
        return;
    if (!m_sources.accountExists(m_account.trimmed(), fund())) {
        ShowMessage(QStringLiteral("рахунок ") + account + QStringLiteral(" не знайдено!\n")
                    + QStringLiteral("заповніть довідник Рахунки(видатки)"));
        return;
    }
    const QString& a = Program().MFOA;
    const QString& ca = Program().MFOCA;
    if (!IsAccountValid(a, account) && !IsAccountValid(ca, account) && !IsIbanValid(a, account)
        && !IsIbanValid(ca, account))
        ShowMessage(QStringLiteral("рахунок ") + account + QStringLiteral(" не відповідає МФО !"));
}

// ---- Tabs ------------------------------------------------------------------

void DocumentRegister::setActiveTab(DocumentTable tab)
{
    m_tab = tab;
    if (tab == DocumentTable::PaymentOrders)
        m_menus.showPaymentTab(m_account, fundCode());
    else
        m_menus.showCommitmentTab();
}

// ---- Opening and closing ---------------------------------------------------

void DocumentRegister::open(const QDate& today)
{
    m_period.setKind(PeriodKind::Day, today);
    if (loadFunds() && !m_sources.funds.isEmpty()) {
        const MemTable& funds = m_sources.funds;
        setFundText(funds.value(0, u"SK").toString() + QLatin1Char('-') + funds.value(0, u"NSK").toString().trimmed());
    }
    m_menus = RegisterMenus::onOpening();
    m_tab = DocumentTable::LegalCommitments;
    loadAccountList();
    prepareBuffers();
}

void DocumentRegister::close()
{
    dxMemR_ZU.clear();
    dxMemR_ZF.clear();
    dxMemR_ZP.clear();
    m_lastPurposeText.clear();
}

bool DocumentRegister::loadFunds()
{
    try {
        m_sources.fundsQuery.close();
        m_sources.fundsQuery.open();
        m_sources.funds.copyFrom(m_sources.fundsQuery.rows());
        return true;
    } catch (const DbfError&) {
        ShowMessage(QStringLiteral("Файл Rsk.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
        return false;
    }
}

bool DocumentRegister::loadAccountList()
{
    try {
        m_sources.loadOwnAccounts(fund());
        return true;
    } catch (const DbfError&) {
        ShowMessage(QStringLiteral("Файл Accounts.dbf не знайдено!\nПеревірте його існування в папці ...\\NDI"));
        return false;
    }
}

// The buffers take their tables' columns at once, so that a document can be
// added before anything is loaded.
void DocumentRegister::prepareBuffers()
{
    for (DocumentTable table :
         {DocumentTable::LegalCommitments, DocumentTable::FinCommitments, DocumentTable::PaymentOrders}) {
        try {
            SqlQuery query(m_sources.database, QStringLiteral("SELECT ") + StoredRows::bufferColumns()
                                                   + QStringLiteral(" FROM ") + TableInStatement(table)
                                                   + QStringLiteral(" LIMIT 0"));
            query.open();
            bufferOf(table).copyFrom(query.rows());
        } catch (const DbfError&) {
            // The load reports a table it cannot read.
            bufferOf(table).clear();
        }
    }
}

// ---- Loading ---------------------------------------------------------------

bool DocumentRegister::load()
{
    if (!m_period.kind() || !m_sources.accountExists(m_account.trimmed(), fund())) {
        ShowMessage(QStringLiteral("Потрібно задати правильні параметри відбору!"));
        return false;
    }
    if (m_period.isDay())
        m_period.setEnd(m_period.start());
    for (SqlQuery* query : {&m_qrSelR, &m_qrSelR_ZP}) {
        query->setParameter(QStringLiteral("stDA"), m_period.start());
        query->setParameter(QStringLiteral("finDA"), m_period.end());
        query->setParameter(QStringLiteral("aAccount"), m_account);
        query->setParameter(QStringLiteral("cbSK"), fund());
    }
    auto load = [](SqlQuery& query, MemTable& buffer) {
        query.close();
        query.open();
        buffer.copyFrom(query.rows());
        query.close();
    };
    try {
        ProgressShow(QStringLiteral("Завантажуються юридичні зобов\"язання ..."));
        m_qrSelR.setSqlLine(1, TableInStatement(DocumentTable::LegalCommitments));
        load(m_qrSelR, dxMemR_ZU);
        ProgressAdd(QStringLiteral("Завантажуються фінансові зобов\"язання ..."));
        m_qrSelR.setSqlLine(1, TableInStatement(DocumentTable::FinCommitments));
        load(m_qrSelR, dxMemR_ZF);
        ProgressAdd(QStringLiteral("Завантажуються платіжні документи ..."));
        load(m_qrSelR_ZP, dxMemR_ZP);
        ProgressHide();
        return true;
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
        return false;
    }
}

// ---- Entry dialogs ---------------------------------------------------------

RegisterDialog DocumentRegister::prepareNewCommitment()
{
    if (!m_sources.accountExists(m_account.trimmed(), fund())) {
        ShowError(QStringLiteral("Не вказано або невірний рахунок платника!"));
        return RegisterDialog::None;
    }
    m_editMode = EditMode::Add;
    switch (m_tab) {
    case DocumentTable::LegalCommitments:
        return RegisterDialog::LegalCommitment;
    case DocumentTable::FinCommitments:
        return RegisterDialog::FinCommitment;
    case DocumentTable::PaymentOrders:
        break;
    }
    return RegisterDialog::None;
}

bool DocumentRegister::prepareNewOrder(DocumentKind kind)
{
    if (m_account.trimmed().isEmpty()) {
        ShowError(QStringLiteral("Не вказано рахунок платника!"));
        return false;
    }
    m_editMode = EditMode::Add;
    try {
        m_newOrderNumber = NextOrderNumber(m_sources.database, m_account, kind);
        return true;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
}

bool DocumentRegister::prepareOfferedOrder(DocumentKind kind)
{
    if (!m_account.trimmed().isEmpty() && !m_menus.offers(kind)) {
        ShowError(QStringLiteral("Для рахунку %1 фонду %2 цей вид ПД не передбачено!")
                      .arg(m_account.trimmed(), QString(fundCode())));
        return false;
    }
    return prepareNewOrder(kind);
}

RegisterDialog DocumentRegister::prepareChange()
{
    m_editMode = EditMode::Add;
    const MemTable& buffer = bufferOf(m_tab);
    const int row = buffer.currentRow();
    if (row < 0)
        return RegisterDialog::None;
    const RowState state = stateOf(buffer, row);
    if (m_tab != DocumentTable::PaymentOrders) {
        if (state != RowState::Stored && state != RowState::Changed)
            return RegisterDialog::None;
        m_editMode = EditMode::Change;
        return m_tab == DocumentTable::LegalCommitments ? RegisterDialog::LegalCommitment
                                                        : RegisterDialog::FinCommitment;
    }
    if (state == RowState::Deleted)
        return RegisterDialog::None;
    m_editMode = EditMode::Change;
    return DialogOfKind(DocumentKind(buffer.value(row, u"VZK").toInt()));
}

// ---- Marks and deletion ----------------------------------------------------

void DocumentRegister::toggleMark()
{
    RegisterMarks::toggle(bufferOf(m_tab));
}

void DocumentRegister::markAll()
{
    RegisterMarks::markAll(bufferOf(m_tab));
}

void DocumentRegister::unmarkAll()
{
    RegisterMarks::clearAll(bufferOf(m_tab));
}

void DocumentRegister::deleteMarkedOrCurrent()
{
    const DocumentTable table = m_tab;
    MemTable& buffer = bufferOf(table);
    if (buffer.isEmpty())
        return;
    const int firstMarked = RegisterMarks::firstMarked(buffer);
    if (firstMarked < 0)
        deleteCurrent(table, buffer, buffer.currentRow());
    else
        deleteMarked(table, buffer, firstMarked);
}

bool DocumentRegister::deleteRow(DocumentTable table, MemTable& buffer, int row)
{
    try {
        DeleteDocumentRow(table, m_sources.database, buffer, row);
        return true;
    } catch (const RowNotFound& e) {
        ShowError(e.message());
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Запис не вилучено з бази ") + TableBaseName(table) + QStringLiteral(":\n")
                  + e.message());
    }
    return false;
}

void DocumentRegister::deleteCurrent(DocumentTable table, MemTable& buffer, int row)
{
    if (row < 0 || stateOf(buffer, row) == RowState::Deleted)
        return;
    if (!AskYesNo(QStringLiteral("Ви бажаєте вилучити запис\n з бази ") + TableBaseName(table) + QLatin1Char('?')))
        return;
    if (!deleteRow(table, buffer, row))
        return;
    if (table == DocumentTable::FinCommitments) {
        offerSettlingOrders(buffer, row);
        buffer.setCurrentRow(row);
    }
}

void DocumentRegister::deleteMarked(DocumentTable table, MemTable& buffer, int firstMarked)
{
    if (!AskYesNo(QStringLiteral("Ви бажаєте вилучити відмічені записи\n з бази ") + TableBaseName(table)
                  + QLatin1Char('?')))
        return;
    // Financial commitments go without a bar: each may ask about its orders.
    const bool withBar = table != DocumentTable::FinCommitments;
    if (withBar)
        GaugeStart(0, RegisterMarks::countMarked(buffer), 1,
                   QStringLiteral("вилучення відмічених документів з бази..."));
    int last = -1;
    for (int row = firstMarked; row < buffer.rowCount(); ++row) {
        if (stateOf(buffer, row) != RowState::Marked)
            continue;
        if (withBar)
            GaugeStep(progressLine(table, buffer, row));
        if (!deleteRow(table, buffer, row)) {
            last = row;
            break;
        }
        last = row;
        if (!withBar)
            offerSettlingOrders(buffer, row);
    }
    if (withBar)
        GaugeHide();
    if (last >= 0)
        buffer.setCurrentRow(last);
}

// The payment orders of a deleted financial commitment go with it when the
// user agrees: those of the loaded period, which the user can see, and no
// other.
void DocumentRegister::offerSettlingOrders(const MemTable& commitments, int row)
{
    const QString number = RemoveBlanks(commitments.value(row, u"NDOCF").toString());
    const QString date = ShortDate(commitments.value(row, u"DATEDOCF").toDate());
    if (!AskYesNo(QStringLiteral("Фінзобо\"язання № ") + number + QStringLiteral(" від ") + date
                  + QStringLiteral(" вилучено з бази фінансових зобов\"язань.\n")
                  + QStringLiteral("Ви бажаєте одночасно вилучити платіжні доручення, які відповідають вилученому "
                                   "фінзобов\"язанню?")))
        return;
    MemTable& orders = dxMemR_ZP;
    int deleted = 0;
    for (int order = 0; order < orders.rowCount() && orders.fieldIndex(u"OP") >= 0; ++order) {
        const RowState state = stateOf(orders, order);
        if ((state != RowState::Stored && state != RowState::Marked) || !settles(orders, order, commitments, row))
            continue;
        if (!deleteRow(DocumentTable::PaymentOrders, orders, order))
            break;
        ++deleted;
    }
    ShowMessage(QStringLiteral("Вилучено платіжних доручень, які відповідають фінзобов\"язанню № %1 від %2: %3.")
                    .arg(number, date)
                    .arg(deleted));
}

// ---- Print and balances ----------------------------------------------------

bool DocumentRegister::openOrderForPrint()
{
    const MemTable& orders = dxMemR_ZP;
    const int row = orders.currentRow();
    if (row < 0)
        return false;
    try {
        m_qrSelR_ZP1.close();
        m_qrSelR_ZP1.setParameter(StoredRows::recordField(), orders.value(row, StoredRows::recordField()));
        m_qrSelR_ZP1.setParameter(QStringLiteral("ND"), orders.value(row, u"ND"));
        m_qrSelR_ZP1.setParameter(QStringLiteral("Nlsa"), orders.value(row, u"NLSA"));
        m_qrSelR_ZP1.open();
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    if (m_qrSelR_ZP1.isEmpty()) {
        m_qrSelR_ZP1.close();
        return false;
    }
    return true;
}

int DocumentRegister::prepareBalances()
{
    if (m_period.isDay())
        m_period.setEnd(m_period.start());
    if (m_account.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Для перегляду залишків зобов\"язань/фінзобов\"язань потрібно задати рахунок!"));
        return 0;
    }
    return m_tab == DocumentTable::LegalCommitments ? 1 : 2;
}

// ---- Save routines ---------------------------------------------------------

bool DocumentRegister::savePaymentOrder(MemTable& orders, const QString& previousNumber, const FieldLabels& labels)
{
    return PaymentDocuments::savePaymentOrder(m_sources.database, orders, previousNumber, labels);
}

bool DocumentRegister::saveLegalCommitment(MemTable& commitments, const QDate& OldDater, const FieldLabels& labels)
{
    return PaymentDocuments::saveLegalCommitment(m_sources.database, commitments, OldDater, labels);
}

bool DocumentRegister::saveFinCommitment(MemTable& commitments, const QDate& OldDater, const FieldLabels& labels)
{
    return PaymentDocuments::saveFinCommitment(m_sources.database, commitments, OldDater, labels);
}
