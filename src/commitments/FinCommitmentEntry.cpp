#include "commitments/FinCommitmentEntry.h"

#include "commitments/CommitmentNumbering.h"
#include "commitments/CommitmentRegister.h"
#include "core/values/AccountChecks.h"
#include "core/messages/FailureText.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/tables/StoredText.h"
#include "core/values/TextRoutines.h"
#include "documents/CommitmentSums.h"
#include "documents/DocumentSources.h"
#include "reference/NameLookups.h"
#include "reference/PayeeBook.h"
#include "reference/ReferenceSources.h"

#include <algorithm>


namespace {

// Departments of the chosen budget whose commitments may be kept from
// publication.
bool offersPublicationChoice(const DocumentSources& sources)
{
    const MemTable& budgets = sources.budgets;
    if (budgets.currentRow() < 0)
        return false;
    const int kvk = budgets.fieldValue(u"Kvk").toInt();
    static const int listed[] = {100, 210, 230, 330, 360, 596, 632, 638, 660, 652, 662, 664, 4, 7};
    return kvk >= 900 || std::find(std::begin(listed), std::end(listed), kvk) != std::end(listed);
}

// The creditor's row of the payee book, by the trimmed account and code.
int creditorRow(const ReferenceSources& reference, const FinCommitmentFields& f)
{
    return payeebook::FindPayee(reference, f.bAccount.trimmed(), f.bCode.trimmed());
}

QDate dateOrEmpty(const QVariant& value)
{
    const QDate date = value.toDate();
    return date.isValid() && date.toJulianDay() != 0 ? date : QDate();
}

}  // namespace

bool CreditorAccountValid(const QString& mfo, const QString& account)
{
    if (CheckAccountDigit(mfo.trimmed(), account))
        return true;
    return account.size() > 4 && IbanCheckDigits(account) == account.mid(2, 2);
}

FinCommitmentEntry::FinCommitmentEntry(CommitmentRegister& documents, MemTable& buffer)
    : m_register(documents), m_buffer(buffer)
{
    m_legalList.setFields(LegalCommitmentListFields());
}

bool FinCommitmentEntry::open(EditMode mode, const QDate& today)
{
    m_adding = mode == EditMode::Add;
    m_publicationShown = offersPublicationChoice(m_register.sources());
    m_fields = FinCommitmentFields();
    m_today = today;
    m_fields.operDate = today;
    if (m_adding) {
        try {
            fillNew();
        } catch (const std::exception& e) {
            ShowQueryFailure(e);
            return false;
        }
    } else {
        fillFromRow();
    }
    // A changed commitment brings its creditor's bank: its payees are loaded
    // for the account and code checks.
    if (!IsBlank(m_fields.bMFO)) {
        // A bank that has left the banks list: the payees without a bank.
        if (payeebook::SelectPayeesOfBank(m_register.sources().reference, m_fields.bMFO)
            == payeebook::BankCheck::Refused)
            payeebook::SelectPayeesOfBank(m_register.sources().reference, QString());
        if (!payeebook::LoadPayees(m_register.sources().reference, payeebook::PayeeRows::OfSelectedBank, false, false))
            return false;
    }
    return true;
}

void FinCommitmentEntry::fillFromRow()
{
    const MemTable& row = m_buffer;
    auto value = [&](const char* field) { return row.fieldValue(QString::fromLatin1(field)); };
    auto text = [&](const char* field) { return value(field).toString().trimmed(); };
    FinCommitmentFields& f = m_fields;

    FillHeadFromRow(m_register.sources(), f, row);
    if (m_register.sources().banks.fieldIndex(u"Mfo") >= 0)
        m_register.sources().banks.locate(u"Mfo", value("MFOK"));
    try {
        f.balance = FinCommitmentBalance(m_register.sources().database, f.aAccount, f.kekv.toInt(), text("NDOCF"),
                                         text("NLSK"));
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
    }

    f.dateDocF = value("DATEDOCF").toDate();
    f.note = dateOrEmpty(value("NOTE"));
    f.daterz = dateOrEmpty(value("DATERZ"));
    f.nDocF = text("NDOCF");
    f.bMFO = CodeText(value("MFOK"));
    f.bpMFO = text("NAZB");
    f.bAccount = text("NLSK");
    f.bCode = text("EDRPOUK");
    f.bName = text("POLUT");
    f.nprz = CodeText(value("NPRZ"));
    const QString flags = value("FLAGS").toString();
    f.notPublished = flags.size() > 0 && flags.at(0) == QLatin1Char('1');
    f.hidePersonal = flags.size() > 1 && flags.at(1) == QLatin1Char('1');
    m_previousSum = f.amount;
    setNoteHintForOpening();
}

void FinCommitmentEntry::fillNew()
{
    FinCommitmentFields& f = m_fields;
    f.dateDocF = FillNewHead(f, m_register, CommitmentTable::Financial, QStringLiteral("0"), m_today);
    m_previousSum = Money();
    setNoteHintForOpening();
}

void FinCommitmentEntry::setNoteHintForOpening()
{
    m_noteHint = m_fields.cS1.isZero() ? QStringLiteral("Термін погашення бюджетного фінансового зобов\"язання")
                                       : QStringLiteral("Термін погашення попередньої оплати");
}

FocusRequest<FinField> FinCommitmentEntry::kekvLeft()
{
    m_fields.kekv = m_fields.kekv.trimmed();
    FocusRequest<FinField> focus;
    if (!KekvAccepted(m_register.sources().economicCodes, m_fields.kekv))
        focus = FinField::Kekv;
    lookUpLegalCommitment();
    return focus;
}

FocusRequest<FinField> FinCommitmentEntry::nDocLeft()
{
    FinCommitmentFields& f = m_fields;
    f.nDoc = f.nDoc.trimmed();
    FocusRequest<FinField> focus;
    if (f.nDoc.isEmpty()) {
        ShowError(QStringLiteral("Не задано номер документу зобов\"язання !"));
        focus = FinField::nDoc;
    } else if (StoredLength(f.nDoc, CommitmentTablePage(m_register.sources().database, CommitmentTable::Financial))
               > 16) {
        ShowError(QStringLiteral("Довжина номера зобов\"язання не може перевищувати 16 символів."));
        focus = FinField::nDoc;
    }
    lookUpLegalCommitment();
    return focus;
}

void FinCommitmentEntry::lookUpLegalCommitment()
{
    const FinCommitmentFields& f = m_fields;
    const QString account = f.aAccount.trimmed();
    if (account.isEmpty() || IsBlank(f.kekv) || IsBlank(f.nDoc))
        return;
    try {
        const std::optional<QVariant> position =
            LegalCommitmentPosition(m_register.sources().database, account, f.kekv.toInt(), f.nDoc.trimmed());
        if (!position) {
            ShowError(QStringLiteral("Зобов\"язання №") + f.nDoc + QStringLiteral(" по рахунку") + account
                      + QStringLiteral(",КЕКВ ") + f.kekv + QStringLiteral(" вiдсутнє в базi юридичних зобов\"язань!"));
            return;
        }
        m_fields.nprz = CodeText(*position);
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
    }
}

FocusRequest<FinField> FinCommitmentEntry::nDocFLeft()
{
    FinCommitmentFields& f = m_fields;
    f.nDocF = f.nDocF.trimmed();
    if (f.nDocF.isEmpty()) {
        ShowError(QStringLiteral("Не задано номер документу фінансового зобов\"язання !"));
        return FinField::nDocF;
    }
    if (StoredLength(f.nDocF, CommitmentTablePage(m_register.sources().database, CommitmentTable::Financial)) > 16) {
        ShowError(QStringLiteral("Довжина номера фінансового зобов\"язання не може перевищувати 16 символів."));
        return FinField::nDocF;
    }
    return std::nullopt;
}

FocusRequest<FinField> FinCommitmentEntry::amountLeft()
{
    const FinCommitmentFields& f = m_fields;
    if (f.amount.isZero()) {
        ShowError(QStringLiteral("Відсутня сума!"));
        return FinField::Amount;
    }
    const QString account = f.aAccount.trimmed();
    if (account.isEmpty() || IsBlank(f.kekv) || IsBlank(f.nDoc))
        return std::nullopt;
    Money balance;
    try {
        balance = LegalCommitmentBalance(m_register.sources().database, account, f.kekv.toInt(), f.nDoc.trimmed());
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
        return std::nullopt;
    }
    if (balance + m_previousSum - f.amount + Money::fromKopecks(1) <= Money()) {
        ShowError(QStringLiteral(" УВАГА ! Залишок коштiв юридичного зобов\"язання складає:  ") + balance.toString()
                  + QStringLiteral(" грн"));
        return FinField::Amount;
    }
    return std::nullopt;
}

FocusRequest<FinField> FinCommitmentEntry::prepaymentLeft()
{
    const FinCommitmentFields& f = m_fields;
    FocusRequest<FinField> focus;
    if (f.cS1 > f.amount && f.cS1 > Money()) {
        ShowError(QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"));
        focus = FinField::Amount;
    }
    m_noteHint = f.cS1.isZero() ? QStringLiteral("Дата погашення зобов\"язання")
                                : QStringLiteral("Дата погашення попередньої оплати");
    return focus;
}

FocusRequest<FinField> FinCommitmentEntry::bankLeft()
{
    FinCommitmentFields& f = m_fields;
    f.bMFO = f.bMFO.trimmed();
    QString bankName;
    switch (payeebook::SelectPayeesOfBank(m_register.sources().reference, f.bMFO, &bankName)) {
    case payeebook::BankCheck::Refused:
        ShowError(QStringLiteral("Невірний код МФО"));
        return FinField::bMFO;
    case payeebook::BankCheck::Known:
        f.bpMFO = bankName;
        break;
    case payeebook::BankCheck::NoBank:
        break;
    }
    payeebook::LoadPayees(m_register.sources().reference, payeebook::PayeeRows::OfSelectedBank, true);
    return std::nullopt;
}

FocusRequest<FinField> FinCommitmentEntry::accountLeft()
{
    FinCommitmentFields& f = m_fields;
    f.bAccount = f.bAccount.trimmed();
    f.bCode = f.bCode.trimmed();
    const qsizetype length = f.bAccount.size();
    if (length < 5 || (length >= 15 && length <= 28)) {
        ShowError(AccountRefusalText(AccountRefusal::Incomplete));
        return FinField::bAccount;
    }
    if (!IsBlank(f.bMFO)) {
        const int payee = creditorRow(m_register.sources().reference, f);
        if (payee >= 0) {
            f.bCode = payeebook::PayeeCode(m_register.sources().reference, payee);
            f.bName = payeebook::PayeeName(m_register.sources().reference, payee);
        } else if (!CreditorAccountValid(f.bMFO, f.bAccount)) {
            ShowError(AccountRefusalText(AccountRefusal::WrongValue));
            return FinField::bMFO;
        }
    }
    if (IsIbanForm(f.bAccount)) {
        // The IBAN's bank becomes the bank list's current row as well.
        const QString bank = f.bAccount.mid(4, 6);
        if (const std::optional<QString> name = BankName(m_register.sources().banks, bank)) {
            m_register.sources().banks.locate(u"MFO", bank.toLongLong());
            f.bpMFO = *name;
        }
    }
    return std::nullopt;
}

FocusRequest<FinField> FinCommitmentEntry::codeLeft()
{
    FinCommitmentFields& f = m_fields;
    f.bCode = f.bCode.trimmed();
    const int payee = creditorRow(m_register.sources().reference, f);
    if (payee >= 0) {
        f.bName = payeebook::PayeeName(m_register.sources().reference, payee);
        return std::nullopt;
    }
    if (!IsEdrpouValid(f.bCode)) {
        ShowError(QStringLiteral("Помилка в ідентифікаційному коді одержувача"));
        return FinField::bCode;
    }
    return std::nullopt;
}

void FinCommitmentEntry::nameEntered()
{
    FinCommitmentFields& f = m_fields;
    if (IsBlank(f.bAccount) || IsBlank(f.bMFO) || IsBlank(f.bCode))
        return;
    const int payee = creditorRow(m_register.sources().reference, f);
    if (payee >= 0)
        f.bName = payeebook::PayeeName(m_register.sources().reference, payee);
}

FocusRequest<FinField> FinCommitmentEntry::nameLeft()
{
    FinCommitmentFields& f = m_fields;
    f.bName = f.bName.trimmed();
    f.bCode = f.bCode.trimmed();
    // A payee without an account, a code or a name is not worth keeping.
    if (f.bName.isEmpty() || IsBlank(f.bAccount) || f.bCode.isEmpty())
        return std::nullopt;
    const int payee = creditorRow(m_register.sources().reference, f);
    if (payee >= 0) {
        if (payeebook::PayeeName(m_register.sources().reference, payee) != f.bName)
            payeebook::RenamePayee(m_register.sources().reference, payee, FixUkrLetters(f.bName), f.bName, false);
        return std::nullopt;
    }
    if (!CreditorAccountValid(f.bMFO, f.bAccount.trimmed())) {
        ShowError(AccountRefusalText(AccountRefusal::WrongValue));
        return FinField::bMFO;
    }
    payeebook::AddPayee(m_register.sources().reference, f.bMFO.trimmed().toLongLong(), f.bAccount.trimmed(), f.bCode,
                        FixUkrLetters(f.bName), f.bName);
    return std::nullopt;
}

void FinCommitmentEntry::notPublishedChanged(bool checked)
{
    m_fields.notPublished = checked;
    if (checked)
        m_fields.hidePersonal = false;
}

FocusRequest<FinField> FinCommitmentEntry::pickPayee(const PayeePicker& picker)
{
    FinCommitmentFields& f = m_fields;
    const QString account = f.bAccount.trimmed();
    if (IsBlank(f.bMFO))
        f.bMFO = QStringLiteral("0");
    FocusRequest<FinField> focus;
    QString bankName;
    switch (payeebook::SelectPayeesOfBank(m_register.sources().reference, f.bMFO, &bankName)) {
    case payeebook::BankCheck::Refused:
        ShowError(QStringLiteral("Невірний код МФО"));
        focus = FinField::bMFO;
        break;
    case payeebook::BankCheck::Known:
        f.bpMFO = bankName;
        payeebook::LoadPayees(m_register.sources().reference, payeebook::PayeeRows::OfSelectedBank, true);
        break;
    case payeebook::BankCheck::NoBank:
        payeebook::LoadPayees(m_register.sources().reference, payeebook::PayeeRows::OfSelectedBank, true);
        break;
    }
    const std::optional<QString> chosen = picker ? picker(account) : std::nullopt;
    f.bAccount = chosen ? *chosen : account;
    if (chosen && m_register.sources().payees.currentRow() >= 0)
        f.bCode = m_register.sources().payees.fieldValue(u"Kokpo").toString().trimmed();
    return focus;
}

void FinCommitmentEntry::takeLegalCommitment(const LegalCommitmentRow& row, Money left, Money prepaymentLeft)
{
    FinCommitmentFields& f = m_fields;
    f.amount = left;
    f.cS1 = prepaymentLeft;
    m_previousSum = f.amount;
    f.kvk = CodeText(row.kvk);
    f.kpol = CodeText(row.kpol);
    f.budget = row.budget;
    if (ClassifiesByFunction())
        f.codes.kfk = CodeText(row.kfk);
    else
        f.codes.kpk = CodeText(row.kpk);
    f.nprz = CodeText(row.np);
}

void FinCommitmentEntry::pickLegalCommitment(const LegalPicker& picker)
{
    FinCommitmentFields& f = m_fields;
    const QString account = f.aAccount.trimmed();
    if (account.isEmpty() || IsBlank(f.kekv) || !picker)
        return;
    const QString previous = f.nDoc;
    try {
        if (BuildLegalCommitmentList(m_register.sources().database, account, f.kekv.toInt(), m_legalList)
            && !m_legalList.isEmpty()) {
            // A change starts on the commitment the row already names.
            if (m_adding)
                m_legalList.first();
            else
                LocateLegalCommitment(m_legalList, f.dateDoc, f.nDoc, f.kekv.toInt());
            const QString chosen = picker(account, m_legalList);
            if (!chosen.isEmpty()) {
                f.nDoc = chosen.trimmed();
                const QDate datedoc = m_legalList.fieldValue(u"DATEDOCR").toDate();
                LegalCommitmentRow row;
                if (FindLegalCommitment(m_register.sources().database, account, m_legalList.fieldValue(u"KEKV").toInt(),
                                        m_legalList.fieldValue(u"NDOC").toString(), datedoc, row)) {
                    f.dateDoc = datedoc;
                    takeLegalCommitment(row, Money::fromVariant(m_legalList.fieldValue(u"ZS")),
                                        Money::fromVariant(m_legalList.fieldValue(u"ZSO")));
                }
            }
        }
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
    }
    if (IsBlank(f.nDoc))
        f.nDoc = previous;
}

void FinCommitmentEntry::pickAccountLegalCommitment(const LegalPicker& picker)
{
    FinCommitmentFields& f = m_fields;
    const QString account = f.aAccount.trimmed();
    if (account.isEmpty()) {
        ShowMessage(QStringLiteral("Для перегляду юридичних зобов\"язань потрібно задати рахунок!"));
        return;
    }
    try {
        if (!BuildAccountLegalCommitmentList(m_register.sources().database, account, m_legalList))
            return;
        if (m_legalList.isEmpty()) {
            ShowMessage(QStringLiteral("Відсутні юридичні зобов\"язання по рахунку ") + account);
            return;
        }
        if (m_adding)
            m_legalList.first();
        else
            LocateLegalCommitment(m_legalList, f.dateDoc, f.nDoc, f.kekv.toInt());
        const QString chosen = picker ? picker(account, m_legalList) : QString();
        if (chosen.isEmpty())
            return;
        LegalCommitmentRow row;
        if (!FindLegalCommitment(m_register.sources().database, account, m_legalList.fieldValue(u"KEKV").toInt(),
                                 m_legalList.fieldValue(u"NDOC").toString(),
                                 m_legalList.fieldValue(u"DATEDOCR").toDate(), row))
            return;
        f.nDoc = row.ndoc;
        f.dateDoc = row.datedoc;
        f.bCode = row.edrpouk;
        f.bName = row.polut;
        f.kekv = QString::number(row.kekv);
        takeLegalCommitment(row, Money::fromVariant(m_legalList.fieldValue(u"ZS")),
                            Money::fromVariant(m_legalList.fieldValue(u"ZSO")));
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
    }
}
