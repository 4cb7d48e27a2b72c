#include "documents/orders/PaymentOrderEntry.h"

#include "core/values/AccountChecks.h"
#include "core/registers/BufferRowSave.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/tables/StoredText.h"
#include "core/values/TextRoutines.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "dbf/DbfError.h"
#include "documents/DocumentCodes.h"
#include "documents/DocumentRegister.h"
#include "documents/DocumentTables.h"
#include "documents/orders/PaymentOrderRules.h"
#include "documents/orders/PurposeLine.h"
#include "reference/NameLookups.h"
#include "reference/PayeeBook.h"
#include "reference/ReferenceSources.h"

#include <new>

namespace {

// Whether the typed name differs from the book's other than in how the book
// keeps Ukrainian letters.
bool nameDiffers(const ReferenceSources& reference, int row, const QString& name)
{
    return MapUkrLettersSimple(name.trimmed()) != MapUkrLettersSimple(payeebook::PayeeName(reference, row));
}

}  // namespace

qlonglong FunctionOfStateProgramme(const DocumentSources& sources, const QString& kpk)
{
    MemTable& programmes = sources.programmes;
    if (programmes.fieldIndex(u"KPK") < 0 || !programmes.locate(u"KPK", kpk.trimmed().toLongLong()))
        return 0;
    return programmes.fieldValue(u"KFK").toLongLong();
}

PaymentOrderEntry::PaymentOrderEntry(DocumentRegister& documents, MemTable& orders)
    : m_documents(documents), m_orders(orders)
{
}

PaymentOrderEntry::~PaymentOrderEntry() = default;

PaymentOrderEntry::PayeeRules PaymentOrderEntry::payeeRules() const
{
    PayeeRules rules;
    rules.loadFailure = LoadFailureText();
    return rules;
}

QVariant PaymentOrderEntry::codeValue(const QString& text)
{
    const QString code = text.trimmed();
    return code.isEmpty() ? QVariant(0) : QVariant(code);
}

QString PaymentOrderEntry::registerAccount() const
{
    return m_documents.account();
}

void PaymentOrderEntry::open(EditMode mode, const QDate& today)
{
    m_adding = mode == EditMode::Add;
    m_today = today;
    m_fields = PaymentOrderFields();
    if (m_adding) {
        PaymentOrderFields& f = m_fields;
        f.number = m_documents.newOrderNumber().trimmed();
        f.aAccount = registerAccount();
        f.baseDate = m_documents.period().isDay() ? m_documents.period().start() : m_today;
        fillNew();
    } else {
        // The order is found under this number when it is saved, whatever
        // number the user gives it.
        m_previousNumber = m_orders.fieldValue(u"ND").toString();
        // A row that cannot be read whole opens with what was filled;
        // memory that ran out ends the opening (the command's guard tells it).
        try {
            fillCommonFromRow(m_orders);
            fillFromRow(m_orders);
            m_documents.setLastPurposeText(m_fields.notes);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
        }
    }
    fillPayer();

    const PayeeRules rules = payeeRules();
    if (!IsBlank(m_fields.bMFO)) {
        if (const LoadOutcome load = payeebook::LoadBankPayees(m_documents.sources().reference, m_fields.bMFO, false);
            !load)
            ShowMessage(load.told(rules.loadFailure));
    } else if (rules.emptiesWithoutBank) {
        payeebook::ForgetPayees(m_documents.sources().reference);
    }
}

void PaymentOrderEntry::fillCommonFromRow(const MemTable& row)
{
    auto value = [&row](const char* field) { return row.fieldValue(QString::fromLatin1(field)); };
    auto text = [&value](const char* field) { return TrimmedText(value(field)); };
    PaymentOrderFields& f = m_fields;
    f.baseDate = value("DA").toDate();
    f.number = text("ND");
    f.operDate = value("DATERZ").toDate();
    f.bMFO = CodeText(value("MFO"));
    f.bpMFO = text("NAZB");
    f.aAccount = text("NLSA");
    f.bAccount = text("NLSK");
    f.bCode = text("KOKPO");
    f.notes = text("NAZ");
    f.bName = text("POLUT");
}

void PaymentOrderEntry::fillBudgetCodes()
{
    PaymentOrderFields& f = m_fields;
    const BudgetDefaults budget = BudgetDefaultsOfChosenBudget(m_documents.sources());
    f.kvk = budget.kvk;
    f.kpol = budget.kpol;
    ProgrammeCodes codes;
    if (ProgrammeCodesOfAccount(m_documents.sources(), f.aAccount, codes, QStringLiteral("0"))) {
        f.kpk = codes.kpk;
        f.kfk = codes.kfk;
    }
}

PaymentOrderEntry::Bank PaymentOrderEntry::payerBank() const
{
    const ProgramValues& p = Program();
    if (OrventaBankOfIban(registerAccount()) == QStringLiteral("563317"))
        return {p.MFOCA, p.NameCA};
    return {p.MFOA, p.NameA};
}

void PaymentOrderEntry::fillPayer()
{
    PaymentOrderFields& f = m_fields;
    const ProgramValues& p = Program();
    const Bank bank = payerBank();
    f.aMfo = bank.mfo;
    f.apMFO = bank.name;
    f.aName = p.NameR;
    f.aCode = p.EDRPOU;
    f.operDate = m_today;
}

void PaymentOrderEntry::activated(const QDate& today)
{
    m_today = today;
    fillPayer();
}

// ---- Payee --------------------------------------------------------------------

OrderFocus PaymentOrderEntry::takeBankCode()
{
    PaymentOrderFields& f = m_fields;
    f.bMFO = f.bMFO.trimmed();
    if (f.bMFO.isEmpty())
        f.bMFO = QStringLiteral("0");
    if (const std::optional<QString> name = BankName(m_documents.sources().banks, f.bMFO)) {
        f.bpMFO = *name;
        if (const LoadOutcome load = payeebook::LoadBankPayees(m_documents.sources().reference, f.bMFO, false); !load)
            payeebook::ShowPayeeBookMissing(load);
        return std::nullopt;
    }
    if (f.bMFO != QLatin1String("0")) {
        ShowError(QStringLiteral("Невірний код МФО"));
        return OrderField::bMFO;
    }
    if (const LoadOutcome load =
            payeebook::LoadBankPayees(m_documents.sources().reference, f.bMFO, payeeRules().restoresPayeeBook);
        !load)
        payeebook::ShowPayeeBookMissing(load);
    return std::nullopt;
}

void PaymentOrderEntry::takeIbanBank()
{
    PaymentOrderFields& f = m_fields;
    if (!IsIbanForm(f.bAccount))
        return;
    if (const std::optional<QString> name = BankName(m_documents.sources().banks, f.bAccount.mid(4, 6)))
        f.bpMFO = *name;
}

OrderFocus PaymentOrderEntry::bankLeft()
{
    return takeBankCode();
}

void PaymentOrderEntry::pickBank(const CodePicker& picker)
{
    if (picker)
        m_fields.bMFO = picker(m_fields.bMFO);
}

OrderFocus PaymentOrderEntry::pickPayee(const PayeePicker& picker)
{
    PaymentOrderFields& f = m_fields;
    const QString account = f.bAccount;
    // A bank code the dictionary lacks is reported, and the list opens.
    const OrderFocus focus = takeBankCode();
    const std::optional<QString> chosen = picker ? picker(account) : std::nullopt;
    if (chosen) {
        f.bAccount = *chosen;
        if (m_documents.sources().payees.currentRow() >= 0)
            f.bCode = payeebook::PayeeCode(m_documents.sources().reference, m_documents.sources().payees.currentRow());
    }
    return focus;
}

OrderFocus PaymentOrderEntry::accountLeft()
{
    PaymentOrderFields& f = m_fields;
    const PayeeRules rules = payeeRules();
    f.bAccount = f.bAccount.trimmed();
    if (rules.trimsForLookUp)
        f.bCode = f.bCode.trimmed();
    OrderFocus focus;
    if (f.bAccount.size() == 5) {
        ShowError(AccountRefusalText(AccountRefusal::Incomplete));
        focus = OrderField::bAccount;
    }
    if (!IsBlank(f.bMFO)) {
        const int payee = payeebook::FindPayee(m_documents.sources().reference, f.bAccount, f.bCode);
        if (payee >= 0) {
            f.bCode = payeebook::PayeeCode(m_documents.sources().reference, payee);
            f.bName = payeebook::PayeeName(m_documents.sources().reference, payee);
        } else if (!PayeeAccountPasses(f.bMFO, f.bAccount)) {
            ShowError(AccountRefusalText(AccountRefusal::WrongValue));
            focus = OrderField::bMFO;
        }
    }
    takeIbanBank();
    return focus;
}

OrderFocus PaymentOrderEntry::codeLeft()
{
    PaymentOrderFields& f = m_fields;
    f.bCode = f.bCode.trimmed();
    const QString account = payeeRules().trimsForLookUp ? f.bAccount.trimmed() : f.bAccount;
    OrderFocus focus;
    const int payee = payeebook::FindPayee(m_documents.sources().reference, account, f.bCode);
    if (payee >= 0) {
        f.bName = payeebook::PayeeName(m_documents.sources().reference, payee);
    } else if (!IsEdrpouValid(f.bCode)) {
        ShowError(QStringLiteral("Помилка в ідентифікаційному коді одержувача"));
        focus = OrderField::bCode;
    }
    followPayeeCode();
    return focus;
}

OrderFocus PaymentOrderEntry::nameLeft()
{
    PaymentOrderFields& f = m_fields;
    const PayeeRules rules = payeeRules();
    f.bName = f.bName.trimmed();
    const QString account = rules.trimsForLookUp ? f.bAccount.trimmed() : f.bAccount;
    const QString code = rules.trimsForLookUp ? f.bCode.trimmed() : f.bCode;
    // A name left empty neither renames a payee nor adds one.
    if (f.bName.isEmpty())
        return std::nullopt;
    const int payee = payeebook::FindPayee(m_documents.sources().reference, account, code);
    if (payee >= 0) {
        if (nameDiffers(m_documents.sources().reference, payee, f.bName)) {
            const QString stored = MapUkrLettersSimple(f.bName);
            payeebook::RenamePayee(m_documents.sources().reference, payee, stored, stored, rules.renamesMemoryName);
        }
        return std::nullopt;
    }
    if (!PayeeAccountPasses(f.bMFO, account)) {
        ShowError(AccountRefusalText(AccountRefusal::WrongValue));
        return OrderField::bMFO;
    }
    addPayee(account, code);
    return std::nullopt;
}

void PaymentOrderEntry::addPayee(const QString& account, const QString& code)
{
    const QString stored = MapUkrLettersSimple(m_fields.bName);
    payeebook::AddPayee(m_documents.sources().reference, m_fields.bMFO.trimmed().toLongLong(), account, code, stored,
                        stored);
}

void PaymentOrderEntry::followPayeeCode()
{
    m_fields.dopEnabled = m_fields.bCode == kNoCode;
    if (!m_fields.dopEnabled)
        m_fields.dop.clear();
}

OrderFocus PaymentOrderEntry::dopLeft()
{
    PaymentOrderFields& f = m_fields;
    f.dop = RemoveBlanks(f.dop);
    if (!passesPassportCheck())
        return OrderField::Dop;
    return std::nullopt;
}

// ---- Codes, sums and commitment --------------------------------------------------

OrderFocus PaymentOrderEntry::kekvLeft(int)
{
    return std::nullopt;
}

void PaymentOrderEntry::pickKekv(int position, const CodePicker& picker)
{
    if (picker)
        m_fields.kekv[std::size_t(position)] = picker(m_fields.kekv[std::size_t(position)]);
}

OrderFocus PaymentOrderEntry::sumLeft(int)
{
    return std::nullopt;
}

OrderFocus PaymentOrderEntry::nDocLeft()
{
    return std::nullopt;
}

void PaymentOrderEntry::pickCommitment(const CommitmentPicker&) {}

// ---- Purpose --------------------------------------------------------------------

OrderFocus PaymentOrderEntry::notesLeft()
{
    PaymentOrderFields& f = m_fields;
    f.notes = JoinedPurpose(f.notes);
    m_documents.setLastPurposeText(f.notes);
    if (const std::optional<QString> error = PurposeLengthError(f.notes, ordersPage())) {
        ShowError(*error);
        return OrderField::Notes;
    }
    return std::nullopt;
}

void PaymentOrderEntry::repeatPurpose()
{
    m_fields.notes = m_documents.lastPurposeText();
}

void PaymentOrderEntry::purposeFromBook(const PurposePicker& picker)
{
    if (!picker)
        return;
    if (const std::optional<QString> chosen = picker())
        m_fields.notes += *chosen;
}

void PaymentOrderEntry::purposeToBook()
{
    m_fields.notes = JoinedPurpose(m_fields.notes);
    AddToPurposeBook(m_documents.sources(), m_fields.notes);
}

// ---- Checks -------------------------------------------------------------------

bool PaymentOrderEntry::passesPartyChecks(OrderFocus& focus, OrderField accountFocus)
{
    const PaymentOrderFields& f = m_fields;
    const auto refuse = [&focus](const QString& message, OrderFocus where = std::nullopt) {
        ShowError(message);
        focus = where;
        return false;
    };
    if (IsBlank(f.apMFO))
        return refuse(QStringLiteral("Не вказано МФО банку платника."));
    if (IsBlank(f.aAccount))
        return refuse(QStringLiteral("Не вказано рахунок платника."));
    if (IsBlank(f.bAccount))
        return refuse(QStringLiteral("Не вказано рахунок одержувача."));
    if (!PayeeAccountPasses(f.bMFO, f.bAccount.trimmed()))
        return refuse(QStringLiteral("Помилка значення рахунку."), accountFocus);
    if (IsBlank(f.aCode))
        return refuse(QStringLiteral("Не вказано ідентифікаційний код платника."));
    if (IsBlank(f.aName))
        return refuse(QStringLiteral("Не вказано назву платника (налаштування)."));
    if (IsBlank(f.bCode))
        return refuse(QStringLiteral("Не вказано ідентифікаційний код одержувача."));
    if (IsBlank(f.bName))
        return refuse(QStringLiteral("Не вказано назву одержувача."));
    if (IsBlank(f.notes))
        return refuse(QStringLiteral("Не вказано призначення платежу."));
    return true;
}

bool PaymentOrderEntry::passesPassportCheck()
{
    if (m_fields.bCode == kNoCode && !m_fields.dop.contains(QStringLiteral("ф"))) {
        ShowError(QStringLiteral("Не задано номер паспорта фізичної особи, якій не присвоєний ідентифікаційний код !"));
        return false;
    }
    return true;
}

bool PaymentOrderEntry::refuseUsedNumber(OrderFocus& focus)
{
    if (!m_numberUsed)
        return false;
    ShowError(NumberUsedText(m_fields.number, registerAccount()));
    focus = OrderField::Number;
    return true;
}

void PaymentOrderEntry::writeOneSlot(MemTable& buffer, const QVariant& kekv, Money sum)
{
    buffer.setFieldValue(u"KEKV", kekv);
    buffer.setFieldValue(u"S1", sum.toVariant());
    for (const char16_t* column : {u"KEKV1", u"S2", u"KEKV2", u"S3", u"KEKV3", u"S4"})
        buffer.setFieldValue(QStringView(column), 0);
}

QString PaymentOrderEntry::storedPayeeName() const
{
    // A longer name can be typed; the order keeps the first 38 characters
    // of what the table stores for it.
    return StoredTextCut(m_fields.bName.trimmed(), 38, ordersPage());
}

TextCodec PaymentOrderEntry::ordersPage() const
{
    return TablePage(m_documents.sources().database.folder(), TableFileName(DocumentTable::PaymentOrders));
}

// ---- Save -----------------------------------------------------------------------

OrderSaveResult PaymentOrderEntry::save()
{
    OrderSaveResult result;
    PaymentOrderFields& f = m_fields;
    // A purpose too long for the table is not cut short on the way in: the
    // save refuses it as leaving the field does.
    f.notes = JoinedPurpose(f.notes);
    if (const std::optional<QString> error = PurposeLengthError(f.notes, ordersPage())) {
        ShowError(*error);
        result.focus = OrderField::Notes;
        return result;
    }
    try {
        m_numberUsed = NumberNeedsLookUp(m_adding, m_previousNumber, f.number)
                       && OrderNumberUsed(m_documents.sources().database, f.number, registerAccount(), f.baseDate);
        if (!passesChecks(result.focus))
            return result;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return result;
    }
    store(result);
    return result;
}

bool PaymentOrderEntry::store(OrderSaveResult& result)
{
    PaymentOrderFields& f = m_fields;
    const FieldLabels labels{{QStringLiteral("ND"), QStringLiteral("№ докум.")},
                             {QStringLiteral("NAMER"), QStringLiteral("Назва платника")},
                             {QStringLiteral("KOKPOR"), QStringLiteral("Код платника")},
                             {QStringLiteral("NLSK"), QStringLiteral("Рахунок одержувача")},
                             {QStringLiteral("KOKPO"), QStringLiteral("Код одержувача")},
                             {QStringLiteral("POLUT"), QStringLiteral("Назва одержувача")},
                             {QStringLiteral("NAZB"), QStringLiteral("Назва банку одержувача")},
                             {QStringLiteral("NAZ"), QStringLiteral("Призначення платежу")}};
    // A failed save was shown; the buffer goes back to what the table holds
    // and the dialog keeps what the user typed.
    const bool saved = SaveBufferRow(
        m_orders, m_adding, ordersPage(),
        [this](MemTable& buffer) {
            writeCommonColumns(buffer);
            writeColumns(buffer);
        },
        [this, &labels] { return m_documents.savePaymentOrder(m_orders, m_previousNumber, labels); },
        QStringLiteral("Документ за №%1 не записано:").arg(f.number.trimmed()), QStringLiteral("OP"), labels);
    if (!saved)
        return false;
    result.stored = true;
    if (!m_adding) {
        result.closes = true;
        clear();
        return true;
    }
    f.number = QString::number(f.number.trimmed().toLongLong() + 1);
    clear();
    result.focus = OrderField::BaseDate;
    return true;
}

void PaymentOrderEntry::writeCommonColumns(MemTable& buffer)
{
    const PaymentOrderFields& f = m_fields;
    buffer.setFieldValue(u"ND", StoredOrderNumber(f.number));
    buffer.setFieldValue(u"DA", f.baseDate);
    buffer.setFieldValue(u"DATERZ", f.operDate);
    buffer.setFieldValue(u"MFOP", f.aMfo.trimmed());
    buffer.setFieldValue(u"NLSA", f.aAccount);
    buffer.setFieldValue(u"KOKPOR", f.aCode);
    buffer.setFieldValue(u"NAMER", f.aName);
    buffer.setFieldValue(u"VZK", int(kind()));
    buffer.setFieldValue(u"SK", PayerFund(m_documents.sources(), f.aAccount, m_documents.fund()));
    buffer.setFieldValue(u"NAZB", f.bpMFO);
    buffer.setFieldValue(u"MFO", f.bMFO.trimmed());
    buffer.setFieldValue(u"NLSK", f.bAccount);
    buffer.setFieldValue(u"KOKPO", f.bCode);
    buffer.setFieldValue(u"POLUT", storedPayeeName());
    buffer.setFieldValue(u"NAZ", f.notes);
}
