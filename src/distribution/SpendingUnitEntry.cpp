#include "distribution/SpendingUnitEntry.h"

#include "core/values/AccountChecks.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "db/MemTable.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionSources.h"
#include "reference/RecipientAccountRules.h"
#include "reference/ReferenceChecks.h"
#include "reference/ReferenceSources.h"


namespace {

// An account of the line's bank, classic or an IBAN.
AccountRule accountRule(const QString& mfo, AccountRule::Empty empty)
{
    return {.empty = empty, .valid = [mfo](const QString& account) {
                return IsAccountValid(mfo, account) || IsIbanValid(mfo, account);
            }};
}

}  // namespace

bool SpendingUnitEntry::ownDepartment() const
{
    return IsOwnDepartment(m_fields.uor);
}

void SpendingUnitEntry::open()
{
    openDocument();
    DistribEntryFields& f = m_fields;
    const ProgramValues& p = Program();
    const bool byFunction = p.VidB == u"ТКВМБ";
    // The programme code of the source account, or under "ТКВМБ" its
    // functional code, with the name of that code.
    if (const int source = sourceAccountRow(); source >= 0) {
        const QString code = QString::number(CodeValue(sources().sourceAccounts.value(source, u"Kpk")));
        (byFunction ? f.kfk : f.kpk) = code;
        const DistributionSources& d = sources();
        const MemTable& codes = byFunction ? d.functions : p.VidB == u"ДБ" ? d.stateProgrammes : d.localProgrammes;
        f.codeName =
            nameOfCode(codes, byFunction ? QStringLiteral("KFK") : QStringLiteral("KPK"), code).value_or(QString());
    }
    if (IsDistrictLevel(p.cxRiv)) {
        f.uor = OwnRegionCode(p.cxObl);
        f.nob = nameOfCode(sources().regions, QStringLiteral("UOR"), f.uor).value_or(QString());
        const bool state = p.BUDG.left(2) == u"99";
        f.mfo = state ? p.MFOCA : p.MFOA;
        f.bankName = sources().bankName(f.mfo).value_or(state ? p.NameCA : p.NameA);
    }
    f.financing = false;
}

std::optional<DistribField> SpendingUnitEntry::leave(DistribField field)
{
    switch (field) {
    case DistribField::Kekv:
        return kekvRequired();
    case DistribField::Uor:
        return uorLeft();
    case DistribField::Vor:
        return vorLeft();
    case DistribField::Mfo:
        return mfoLeft();
    case DistribField::Nlsk:
        return nlskLeft();
    case DistribField::Kpol:
        return kpolLeft(m_fields.financing);
    case DistribField::Polut:
        return polutLeft();
    default:
        return DistributionEntry::leave(field);
    }
}

std::optional<DistribField> SpendingUnitEntry::pick(DistribField field)
{
    DistribEntryFields& f = m_fields;
    switch (field) {
    case DistribField::Vor:
        f.vor = m_pickers.vor(f.vor.trimmed());
        if (const auto name = nameOfCode(sources().districts, QStringLiteral("VOR"), f.vor))
            f.nra = *name;
        return std::nullopt;
    case DistribField::Mfo:
        f.mfo = m_pickers.bank(f.mfo.trimmed());
        if (const auto name = sources().bankName(f.mfo))
            f.bankName = *name;
        return std::nullopt;
    case DistribField::Nlsk:
        return pickAccount();
    case DistribField::Kpol:
        // Only a financed recipient is a unit of the network.
        if (f.financing)
            f.kpol = m_pickers.networkUnit(f.kpol);
        return std::nullopt;
    default:
        return DistributionEntry::pick(field);
    }
}

// The bank of the own department for bills: the expenditure bank of the
// settings; any other department and financing start without a bank.
void SpendingUnitEntry::resetBank()
{
    DistribEntryFields& f = m_fields;
    const ProgramValues& p = Program();
    if (ownDepartment() && !f.financing) {
        f.mfo = p.MFOA;
        f.bankName = sources().bankName(f.mfo).value_or(p.NameA);
    } else {
        f.mfo.clear();
        f.bankName.clear();
    }
}

void SpendingUnitEntry::bankClicked()
{
    resetBank();
}

std::optional<DistribField> SpendingUnitEntry::uorLeft()
{
    if (const auto refused = uorNamed())
        return refused;
    resetBank();
    sources().loadDistricts(CodeValue(m_fields.uor));
    sources().loadNetworkUnits(m_fields.uor, true);
    return std::nullopt;
}

std::optional<DistribField> SpendingUnitEntry::vorLeft()
{
    DistribEntryFields& f = m_fields;
    f.vor = f.vor.trimmed();
    if (f.vor.isEmpty())
        return refuse(QStringLiteral("Відсутній код УОР"), DistribField::Vor);
    const auto name = nameOfCode(sources().districts, QStringLiteral("VOR"), f.vor);
    if (!name)
        return refuse(QStringLiteral("Код УОР відсутній в довіднику!"), DistribField::Vor);
    f.nra = *name;
    // The recipients of the source account in this department.
    const int source = sourceAccountRow();
    const MemTable& accounts = sources().sourceAccounts;
    sources().loadRecipientAccounts(RecipientsOfSource{source >= 0 ? accounts.value(source, u"KPK") : QVariant(),
                                                       source >= 0 ? accounts.value(source, u"SK") : QVariant(),
                                                       CodeValue(f.uor), CodeValue(f.vor)});
    return std::nullopt;
}

std::optional<DistribField> SpendingUnitEntry::mfoLeft()
{
    DistribEntryFields& f = m_fields;
    f.mfo = f.mfo.trimmed();
    if (f.mfo.isEmpty())
        return refuse(QStringLiteral("Відсутній код МФО!"), DistribField::Mfo);
    const auto name = sources().bankName(f.mfo);
    if (!name)
        return refuse(QStringLiteral("Код МФО відсутній в довіднику банків!"), DistribField::Mfo);
    f.bankName = *name;
    if (f.financing)
        if (const LoadOutcome load = sources().payees.load(f.mfo); !load)
            ShowMessage(load.told(LoadFailureText(LoadFailure::Data)));
    return std::nullopt;
}

std::optional<DistribField> SpendingUnitEntry::nlskLeft()
{
    DistribEntryFields& f = m_fields;
    f.mfo = RemoveBlanks(f.mfo);
    if (f.mfo.isEmpty())
        return std::nullopt;
    f.nlsk = f.nlsk.trimmed();
    // A refused account sends the focus to the bank, which it is tested with.
    const QString refusal = AccountRefusals(f.nlsk, accountRule(f.mfo, AccountRule::Empty::Missing)).value(0);
    if (!refusal.isEmpty())
        return refuse(refusal, DistribField::Mfo);
    takeRecipientOfAccount();
    return std::nullopt;
}

// The recipient that the accounts of distributions give for the account: the
// row chosen in the picker, or the first row with the account typed. An
// account they do not hold leaves the recipient's fields as they are, rather
// than filling them with whatever recipient happens to be current.
void SpendingUnitEntry::takeRecipientOfAccount()
{
    const MemTable& accounts = sources().recipientAccounts;
    if (accounts.fieldIndex(u"Account") < 0)
        return;
    DistribEntryFields& f = m_fields;
    int row = accounts.currentRow();
    if (row < 0 || accounts.value(row, u"Account").toString().trimmed() != f.nlsk)
        row = accounts.find({QStringLiteral("Account")}, {f.nlsk});
    if (row < 0)
        return;
    f.kpol = QString::number(CodeValue(accounts.value(row, u"Kpol")));
    f.code = accounts.value(row, u"Kokpo").toString().trimmed();
    f.polut = FixUkrLetters(accounts.value(row, u"Naz").toString().trimmed());
}

std::optional<DistribField> SpendingUnitEntry::pickAccount()
{
    DistribEntryFields& f = m_fields;
    f.mfo = RemoveBlanks(f.mfo);
    if (f.mfo.isEmpty()) {
        if (IsDistrictLevel(Program().cxRiv) && ownDepartment())
            return refuse(QStringLiteral("Відсутній код МФО!"), DistribField::Mfo);
        return std::nullopt;
    }
    const QString account = f.nlsk.trimmed();
    f.nlsk = f.financing ? m_pickers.payee(account) : m_pickers.creditAccount(account);
    return std::nullopt;
}

std::optional<DistribField> SpendingUnitEntry::polutLeft()
{
    DistribEntryFields& f = m_fields;
    f.polut = f.polut.trimmed();
    if (f.polut.isEmpty())
        return refuse(QStringLiteral("Відсутня назва одержувача!"), DistribField::Polut);
    if (f.financing && !f.mfo.trimmed().isEmpty() && !keepPayeeBook())
        return DistribField::Polut;
    return std::nullopt;
}

// The payee book of the bank learns the recipient of a financed line: a
// payee found by the account gets the code and name typed, written to the row
// found (named by its own bank code, account and stored code, so a changed
// code reaches it too); an unknown account becomes a new payee. A failed
// write has been shown.
bool SpendingUnitEntry::keepPayeeBook()
{
    const DistribEntryFields& f = m_fields;
    const QString account = f.nlsk.trimmed();
    const QString code = f.code.trimmed();
    const QString stored = MapUkrLettersSimple(f.polut);
    const DistributionPayeeBook& payees = sources().payees;
    const int payee = payees.find(account);
    if (payee < 0)
        return payees.add(f.mfo.trimmed().toLongLong(), account, code, stored, f.polut);
    if (payees.code(payee) == code && MapUkrLettersSimple(payees.name(payee)) == stored)
        return true;
    return payees.update(payee, code, stored, f.polut);
}

QStringList SpendingUnitEntry::checkLines()
{
    DistribEntryFields& f = m_fields;
    const QString vidB = Program().VidB;
    for (QString* text : {&f.kpk, &f.kfk, &f.kekv, &f.vor, &f.mfo, &f.nlsk})
        *text = text->trimmed();
    f.kpol = RemoveBlanks(f.kpol);
    const bool own = ownDepartment();
    QStringList messages;
    if ((vidB == u"ДБ" || vidB == u"ПКВМБ") && f.kpk.isEmpty())
        messages << QStringLiteral("Відсутній код програмної класифікації видатків та кредитування !");
    if (vidB == u"ТКВМБ" && f.kfk.isEmpty())
        messages << QStringLiteral(
            "Відсутній код тимчасової класифікації видатків та кредитування місцевих бюджетів !");
    if (f.kekv.isEmpty())
        messages << QStringLiteral("Відсутній КЕКВ!");
    if (f.vor.isEmpty())
        messages << QStringLiteral("Відсутній код УОР!");
    if (f.kpol.isEmpty())
        messages << QStringLiteral("Відсутній код одержувача(КПОЛ) !");
    if (f.mfo.isEmpty() && own)
        messages << QStringLiteral("Відсутній код МФО!");
    const auto empty = own ? AccountRule::Empty::Missing : AccountRule::Empty::Passes;
    if (const QString refusal = AccountRefusals(f.nlsk, accountRule(f.mfo, empty)).value(0); !refusal.isEmpty())
        messages << refusal;
    checkRecipient(messages);
    if (f.sum.isZero())
        messages << (f.financing ? QStringLiteral("Відсутня сума на перерахування!")
                                 : QStringLiteral("Відсутня сума на оплату рахунків!"));
    return messages;
}

void SpendingUnitEntry::writeLine(MemTable& lines) const
{
    const DistribEntryFields& f = m_fields;
    writeDocument(lines, 0);
    lines.setFieldValue(u"VOR", f.vor);
    lines.setFieldValue(u"NRA", f.nra);
    lines.setFieldValue(u"KOBL", m_kobl);
    lines.setFieldValue(u"KRAJ", m_kraj);
    lines.setFieldValue(u"KSEL", m_ksel);
    lines.setFieldValue(u"KOKPO", f.code);
    lines.setFieldValue(u"KPOL", f.kpol);
    lines.setFieldValue(u"POLUT", f.polut);
    lines.setFieldValue(u"NAZB", f.bankName);
    lines.setFieldValue(u"MFO", f.mfo.isEmpty() ? QVariant(0) : QVariant(f.mfo));
    lines.setFieldValue(u"NLSK", f.nlsk);
    if (Program().VidB == u"ТКВМБ")
        lines.setFieldValue(u"KFK", f.kfk);
    else
        lines.setFieldValue(u"KPK", f.kpk);
    SetMoneyField(lines, u"S1", f.financing ? f.sum : Money());
    SetMoneyField(lines, u"S2", f.financing ? Money() : f.sum);
    lines.setFieldValue(u"KOD", 0);
}

DistribField SpendingUnitEntry::clear()
{
    DistribEntryFields& f = m_fields;
    for (QString* text : {&f.nra, &f.mfo, &f.bankName, &f.nlsk, &f.kpol, &f.code, &f.polut, &f.naz})
        text->clear();
    f.sum = Money();
    return DistribField::Vor;
}
