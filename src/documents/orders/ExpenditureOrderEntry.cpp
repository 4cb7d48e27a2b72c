#include "documents/orders/ExpenditureOrderEntry.h"

#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "core/values/ValueTexts.h"
#include "dbf/DbfError.h"
#include "documents/CommitmentSums.h"
#include "documents/DocumentCodes.h"
#include "documents/DocumentRegister.h"
#include "documents/orders/PurposeLine.h"
#include "reference/NameLookups.h"

namespace {

// Codes of transfers and capital transfers, paid without a commitment.
bool exemptFromCommitment(const QString& code)
{
    const QString c = code.trimmed();
    return c == QLatin1String("0") || c == QLatin1String("2620") || c == QLatin1String("3220");
}

// Codes 2 to 4 take part when they hold a code other than 0.
bool laterCodeGiven(const QString& code)
{
    return !code.isEmpty() && code.trimmed() != QLatin1String("0");
}

}  // namespace

ExpenditureOrderEntry::ExpenditureOrderEntry(DocumentRegister& documents, MemTable& orders)
    : PaymentOrderEntry(documents, orders)
{
}

// ---- Opening ------------------------------------------------------------------

void ExpenditureOrderEntry::fillFromRow(const MemTable& row)
{
    auto value = [&row](const char* field) { return row.fieldValue(QString::fromLatin1(field)); };
    auto text = [&value](const char* field) { return TrimmedText(value(field)); };
    PaymentOrderFields& f = m_fields;

    if (positionsCodeTables()) {
        PositionCodeTables(documents().sources(), value("KEKV"), value("KPK"), value("KFK"));
        if (documents().sources().ownAccounts.fieldIndex(u"Account") >= 0)
            documents().sources().ownAccounts.locate(u"Account", text("NLSA"));
        if (documents().sources().banks.fieldIndex(u"Mfo") >= 0)
            documents().sources().banks.locate(u"Mfo", value("MFO"));
    }
    f.amount = Money::fromVariant(value("S"));
    for (std::size_t n = 0; n < 4; ++n) {
        f.kekv[n] = CodeText(value(kOrderSlots[n].kekv));
        f.sums[n] = Money::fromVariant(value(kOrderSlots[n].sum));
    }
    f.kpk = CodeText(value("KPK"));
    f.kfk = CodeText(value("KFK"));
    f.kvk = CodeText(value("KVK"));
    f.kpol = CodeText(value("KPOL"));
    f.nDoc = text("NDOC");
    f.dateDoc = value("DATEDOC").toDate();
    if (hasPassport()) {
        f.dopEnabled = f.bCode == kNoCode;
        f.dop = text("PRM1");
    } else {
        f.bGorod = text("PRM1");
    }
    const QDate legalDate = value("DATEDOCU").toDate();
    m_legalDate = legalDate.isValid() ? legalDate : today();
    m_legalNumber = text("NDOCU");
    m_enteredSums = f.sums;
    m_originalSums = f.sums;
    f.prepayment = text("PRM2") == QLatin1String("1");
}

void ExpenditureOrderEntry::fillNew()
{
    PaymentOrderFields& f = m_fields;
    if (positionsCodeTables())
        RewindCodeTables(documents().sources());
    fillBudgetCodes();
    f.dateDoc = today();
}

// ---- Codes and sums -------------------------------------------------------------

QString ExpenditureOrderEntry::unknownKekvText() const
{
    return QStringLiteral("Невірний код КЕКВ!");
}

OrderFocus ExpenditureOrderEntry::firstKekvLeft()
{
    const PaymentOrderFields& f = m_fields;
    const QString code = f.kekv[0].trimmed();
    // "0" stands for an order without economic code.
    if (code == QLatin1String("0"))
        return std::nullopt;
    if (!KnownKekv(documents().sources().economicCodes, code)) {
        ShowError(unknownKekvText());
        return OrderField::Kekv1;
    }
    if (refuseRepeatedKekv(0))
        return OrderField::Kekv1;
    return std::nullopt;
}

bool ExpenditureOrderEntry::refuseRepeatedKekv(int position) const
{
    const QString code = m_fields.kekv[std::size_t(position)].trimmed();
    for (int other = 0; other < 4; ++other) {
        if (other != position && code == m_fields.kekv[std::size_t(other)].trimmed()) {
            ShowError(QStringLiteral("Забороняється повторно вводити КЕКВ!"));
            return true;
        }
    }
    return false;
}

OrderFocus ExpenditureOrderEntry::kekvLeft(int position)
{
    if (position == 0)
        return firstKekvLeft();
    const PaymentOrderFields& f = m_fields;
    const QString code = f.kekv[std::size_t(position)].trimmed();
    // A code of fewer than two characters counts as none.
    if (code.size() < 2)
        return std::nullopt;
    if (!KnownKekv(documents().sources().economicCodes, code)) {
        ShowError(unknownKekvText());
        return KekvField(position);
    }
    if (refuseRepeatedKekv(position))
        return KekvField(position);
    return std::nullopt;
}

OrderFocus ExpenditureOrderEntry::sumLeft(int position)
{
    PaymentOrderFields& f = m_fields;
    const std::size_t n = std::size_t(position);
    OrderFocus focus;
    if (position == 0) {
        if (f.sums[0].isZero()) {
            ShowError(QStringLiteral("Відсутня сума по КЕКВ!"));
            return OrderField::Sum1;
        }
    } else if (f.kekv[n].trimmed().size() < 2 && !f.sums[n].isZero()) {
        ShowError(QStringLiteral("Відсутній КЕКВ при заданій сумі!"));
        focus = KekvField(position);
    }
    // The total follows the change of this sum only.
    f.amount = f.amount - m_enteredSums[n] + f.sums[n];
    m_enteredSums[n] = f.sums[n];
    return focus;
}

// ---- Commitment ------------------------------------------------------------------

bool ExpenditureOrderEntry::takeLegalCommitment()
{
    const PaymentOrderFields& f = m_fields;
    const std::optional<LegalCommitmentRef> legal =
        LegalCommitmentOfFin(documents().sources().database, f.aAccount, f.kekv[0], f.nDoc, f.bAccount);
    if (!legal)
        return false;
    m_legalDate = legal->date;
    m_legalNumber = legal->number;
    return true;
}

OrderFocus ExpenditureOrderEntry::nDocLeft()
{
    try {
        if (takeLegalCommitment())
            return std::nullopt;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return OrderField::nDoc;
    }
    ShowError(QStringLiteral("Не вірно введено номер фінансового зобов\"язання!"));
    return OrderField::nDoc;
}

void ExpenditureOrderEntry::pickCommitment(const CommitmentPicker& picker)
{
    PaymentOrderFields& f = m_fields;
    const QString account = f.aAccount.trimmed();
    if (account.isEmpty()) {
        ShowMessage(QStringLiteral("Для перегляду фінансових зобов\"язань потрібно задати рахунок!"));
        return;
    }
    try {
        LoadFinCommitmentChoices(documents().sources().database, m_choices, f.aAccount, commitmentPayee());
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
        return;
    }
    if (m_choices.isEmpty()) {
        ShowMessage(QStringLiteral("Відсутні фінансові зобов\"язання по рахунку ") + f.aAccount);
        return;
    }
    if (adding())
        m_choices.first();
    else
        PositionFinCommitmentChoice(m_choices, f.kekv[0], m_legalNumber, f.nDoc, f.bAccount);
    if (!picker || picker(f.aAccount, m_choices).isEmpty() || m_choices.currentRow() < 0)
        return;
    try {
        takeCommitment();
    } catch (const std::exception& e) {
        ShowQueryFailure(e);
    }
}

void ExpenditureOrderEntry::takeChosenCommitment()
{
    PaymentOrderFields& f = m_fields;
    const MemTable& chosen = m_choices;
    f.bAccount = TrimmedText(chosen.fieldValue(u"Nlsk"));
    f.nDoc = TrimmedText(chosen.fieldValue(u"NdocF"));
    f.dateDoc = chosen.fieldValue(u"Datedocr").toDate();
    f.kekv[0] = CodeText(chosen.fieldValue(u"Kekv"));
    f.sums[0] = Money::fromVariant(chosen.fieldValue(u"Zs"));
    // The total is the remaining balance, with the other sums still shown
    // counted in, so that it stays the sum of the order's four sums.
    f.amount = f.sums[0] + m_enteredSums[1] + m_enteredSums[2] + m_enteredSums[3];
    m_enteredSums[0] = f.sums[0];
    m_legalDate = chosen.fieldValue(u"Datedoc").toDate();
    m_legalNumber = TrimmedText(chosen.fieldValue(u"Ndoc"));
}

void ExpenditureOrderEntry::takeCommitmentCodes(const FinCommitmentOrigin& origin)
{
    PaymentOrderFields& f = m_fields;
    f.kvk = origin.kvk;
    f.kpol = origin.kpol;
    if (ClassifiesByFunction())
        f.kfk = origin.kfk;
    else
        f.kpk = origin.kpk;
}

void ExpenditureOrderEntry::takeCommitment()
{
    PaymentOrderFields& f = m_fields;
    takeChosenCommitment();
    f.bCode = TrimmedText(m_choices.fieldValue(u"Edrpoukr_"));
    if (const std::optional<FinCommitmentOrigin> origin =
            FinCommitmentOfChoice(documents().sources().database, f.aAccount, m_choices)) {
        f.bMFO = origin->mfok;
        f.bpMFO = BankName(documents().sources().banks, origin->mfok).value_or(origin->nazb);
        f.bName = origin->polut;
        takeCommitmentCodes(*origin);
    }
    followPayeeCode();
}

// ---- Purpose ------------------------------------------------------------------

QString ExpenditureOrderEntry::codeHead() const
{
    return PurposeCodeHead(Program().VidB, m_fields.kpk, m_fields.kfk);
}

QString ExpenditureOrderEntry::endingWithoutTax() const
{
    return QStringLiteral(";без ПДВ");
}

void ExpenditureOrderEntry::sbCreate1Click()
{
    PaymentOrderFields& f = m_fields;
    f.notes = PurposeWithTax(codeHead(), f.kekv, f.sums, f.amount) + f.notes;
}

void ExpenditureOrderEntry::sbCreate2Click()
{
    PaymentOrderFields& f = m_fields;
    f.notes = PurposeWithoutTax(codeHead(), f.kekv, f.sums, endingWithoutTax()) + f.notes;
}

void ExpenditureOrderEntry::sbCreateClick()
{
    PaymentOrderFields& f = m_fields;
    f.notes = PurposeOfBudgetDues(Program().VidB, codeHead(), f.kekv, f.sums);
}

// ---- Checks ----------------------------------------------------------------------

bool ExpenditureOrderEntry::needsCommitmentNumber() const
{
    return m_fields.nDoc.trimmed().isEmpty() && !exemptFromCommitment(m_fields.kekv[0]);
}

std::vector<BalancePosition> ExpenditureOrderEntry::balancePositions() const
{
    const PaymentOrderFields& f = m_fields;
    std::vector<BalancePosition> positions;
    if (!exemptFromCommitment(f.kekv[0]))
        positions.push_back({0, f.kekv[0], f.sums[0], m_originalSums[0]});
    for (std::size_t n = 1; n < 4; ++n) {
        if (laterCodeGiven(f.kekv[n]))
            positions.push_back({int(n), f.kekv[n], f.sums[n], m_originalSums[n]});
    }
    return positions;
}

QStringList ExpenditureOrderEntry::codesForPurpose() const
{
    const PaymentOrderFields& f = m_fields;
    QStringList codes;
    if (f.kekv[0].trimmed() != QLatin1String("0"))
        codes << f.kekv[0];
    for (std::size_t n = 1; n < 4; ++n) {
        if (laterCodeGiven(f.kekv[n]))
            codes << f.kekv[n];
    }
    return codes;
}

void ExpenditureOrderEntry::settleTotal()
{
    PaymentOrderFields& f = m_fields;
    f.amount = f.sums[0] + f.sums[1] + f.sums[2] + f.sums[3];
    m_enteredSums = f.sums;
}

bool ExpenditureOrderEntry::passesChecks(OrderFocus& focus)
{
    // However the save was started, the total stored is the sum of the sums
    // stored, also when a sum was changed without leaving its field.
    settleTotal();
    const PaymentOrderFields& f = m_fields;
    if (!passesPartyChecks(focus, payeeRules().accountRuleFocus))
        return false;
    if (needsCommitmentNumber()) {
        ShowError(QStringLiteral("Не вказано номер фінансового зобов\"язання."));
        return false;
    }
    if (const QString missing = MissingClassificationCode({f.kpk, f.kfk}); !missing.isEmpty()) {
        ShowError(missing);
        return false;
    }
    if (hasPassport() && !passesPassportCheck())
        return false;
    if (refuseUsedNumber(focus))
        return false;
    if (f.amount <= Money()) {
        ShowError(QStringLiteral("Не вірно вказано суму документа."));
        return false;
    }
    if (FundChecksBalance(PayerFund(documents().sources(), f.aAccount, documents().fund()))) {
        const QString lines =
            BalanceShortfallLines(documents().sources().database, f.aAccount, f.nDoc, f.bAccount, balancePositions());
        if (!lines.isEmpty()) {
            ShowError(BalanceShortfallText(f.nDoc, lines));
            return false;
        }
    }
    const QString missing = CodesMissingFromPurpose(f.notes, codesForPurpose());
    if (!missing.isEmpty() && AskToCorrectEconomicCodes(missing)) {
        focus = OrderField::Notes;
        return false;
    }
    if (asksForProgrammeCode()) {
        const QString programme = f.kpk.size() > 4 ? f.kpk : f.kfk;
        if (!f.notes.contains(programme) && AskToCorrectProgrammeCode(programme)) {
            focus = OrderField::Notes;
            return false;
        }
    }
    return true;
}

// ---- Write and clear ----------------------------------------------------------------

void ExpenditureOrderEntry::writeBudgetCodes(MemTable& buffer) const
{
    const PaymentOrderFields& f = m_fields;
    const QString& vidB = Program().VidB;
    if (vidB == QStringLiteral("ДБ")) {
        // The department is the programme code's first three digits of seven.
        buffer.setFieldValue(u"KVK", PadLeft(f.kpk.trimmed(), 7, QLatin1Char('0')).left(3));
        buffer.setFieldValue(u"KPK", codeValue(f.kpk));
        buffer.setFieldValue(u"KFK", storesStateFunction()
                                         ? QVariant(FunctionOfStateProgramme(documents().sources(), f.kpk))
                                         : QVariant(0));
    } else if (vidB == QStringLiteral("ТКВМБ")) {
        buffer.setFieldValue(u"KVK", codeValue(f.kvk));
        buffer.setFieldValue(u"KFK", codeValue(f.kfk));
        // An expenditure order keeps the programme code the row had.
        if (clearsProgrammeUnderFunction())
            buffer.setFieldValue(u"KPK", 0);
    } else {
        buffer.setFieldValue(u"KVK", codeValue(f.kvk));
        buffer.setFieldValue(u"KPK", codeValue(f.kpk));
        buffer.setFieldValue(u"KFK", 0);
    }
}

QVariant ExpenditureOrderEntry::passportColumn() const
{
    return m_fields.bCode == kNoCode ? QVariant(m_fields.dop) : QVariant();
}

void ExpenditureOrderEntry::writeColumns(MemTable& buffer)
{
    const PaymentOrderFields& f = m_fields;
    buffer.setFieldValue(u"S", f.amount.toVariant());
    buffer.setFieldValue(u"KPOL", codeValue(f.kpol));
    writeBudgetCodes(buffer);
    buffer.setFieldValue(u"RRAX", PadLeft(f.kpol.trimmed(), 12, QLatin1Char('0')));
    buffer.setFieldValue(u"KEKV", codeValue(f.kekv[0]));
    buffer.setFieldValue(u"S1", f.sums[0].toVariant());
    for (std::size_t n = 1; n < 4; ++n) {
        // A code without a sum is stored as none.
        const bool given = !f.kekv[n].isEmpty() && !f.sums[n].isZero();
        buffer.setFieldValue(QString::fromLatin1(kOrderSlots[n].kekv), given ? codeValue(f.kekv[n]) : QVariant(0));
        buffer.setFieldValue(QString::fromLatin1(kOrderSlots[n].sum), f.sums[n].toVariant());
    }
    buffer.setFieldValue(u"DATEDOC", f.dateDoc);
    buffer.setFieldValue(u"NDOC", f.nDoc.trimmed());
    buffer.setFieldValue(u"DATEDOCU", m_legalDate);
    buffer.setFieldValue(u"NDOCU", m_legalNumber);
    const QVariant passport = passportColumn();
    if (passport.isValid())
        buffer.setFieldValue(u"PRM1", passport);
    buffer.setFieldValue(u"PRM2", f.prepayment ? QStringLiteral("1") : QStringLiteral("0"));
}

void ExpenditureOrderEntry::clearOrderFields()
{
    PaymentOrderFields& f = m_fields;
    f.bAccount.clear();
    f.notes.clear();
    f.kekv = {};
    f.nDoc.clear();
    f.amount = Money();
    f.sums = {};
    m_enteredSums = {};
    f.dateDoc = today();
    f.prepayment = false;
    // An order without a commitment of its own carries no legal commitment
    // of the one before.
    m_legalNumber.clear();
    m_legalDate = QDate();
}

void ExpenditureOrderEntry::clear()
{
    PaymentOrderFields& f = m_fields;
    clearOrderFields();
    f.bMFO.clear();
    f.bpMFO.clear();
    f.bCode.clear();
    f.bName.clear();
    f.dop.clear();
    f.dopEnabled = false;
}
