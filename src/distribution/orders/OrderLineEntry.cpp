#include "distribution/orders/OrderLineEntry.h"

#include "core/values/AccountChecks.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/tables/StoredText.h"
#include "core/values/TextRoutines.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionSources.h"
#include "distribution/orders/OrderTables.h"
#include "reference/ReferenceChecks.h"


namespace {

QString repaired(const QVariant& value)
{
    return FixUkrLetters(PlainText(value).trimmed());
}

// The widths of Order.dbf's columns that the form's texts go into.
struct Width {
    const char* caption;
    QString DistribEntryFields::*field;
    int width;
};
const Width kWidths[] = {
    {"Код за ЕДРПОУ", &DistribEntryFields::code, 14},
    {"Назва ГРК", &DistribEntryFields::polut, 38},
    {"№ рахунку в банку", &DistribEntryFields::nlsk, 14},
    {"Примітка", &DistribEntryFields::naz, 160},
};

QString tooLong(const QString& caption, int width)
{
    return QStringLiteral("Значення поля \"%1\" довше за %2 симв.!").arg(caption).arg(width);
}

// A classic account of the line's bank.
AccountRule accountRule(const QString& mfo, AccountRule::Empty empty)
{
    return {.empty = empty, .valid = [mfo](const QString& account) { return CheckAccountDigit(mfo, account); }};
}

}  // namespace

OrderLineEntry::OrderLineEntry(DistributionDocument& document, MemTable& lines, DistribEntryPickers pickers)
    : DistributionEntry(document, lines, std::move(pickers))
{
}

void OrderLineEntry::open()
{
    openDocument();
    const DistributionSources& d = sources();
    const ProgramValues& p = Program();
    DistribEntryFields& f = m_fields;

    const MemTable& budgets = d.budgets;
    const bool budget = budgets.currentRow() >= 0;
    f.kpol = budget ? QString::number(CodeValue(budgets.fieldValue(u"KPOL"))) : QString();
    // The department's name: the budget's own, that of the local
    // departmental codes, or the institution's.
    const QString navk = budget && budgets.fieldIndex(u"NaVk") >= 0 ? repaired(budgets.fieldValue(u"NaVk")) : QString();
    f.kvkName = navk;
    if (navk.isEmpty()) {
        const MemTable& departments = d.localDepartmentsQuery.rows();
        if (!departments.isEmpty()) {
            const int row = rowOfCode(departments, QStringLiteral("Kvk"), f.kvk);
            f.kvkName = row >= 0 ? repaired(departments.value(row, u"Namep")) : p.NameR;
        }
    }

    const int recipient = rowOfCode(d.recipientAccounts, QStringLiteral("Kpol"), f.kpol);
    if (recipient >= 0) {
        d.recipientAccounts.setCurrentRow(recipient);
        takeRecipient(recipient);
    }
    f.mfo = p.MFOA.trimmed();
    const auto bank = nameOfCode(d.banks, QStringLiteral("MFO"), f.mfo, QStringLiteral("Naz"));
    f.bankName = bank ? *bank : p.NameA;
}

void OrderLineEntry::loadRecipients(bool accountsOfRecipient)
{
    const LoadOutcome load = accountsOfRecipient
                                 ? OrderTables::LoadRecipients(sources().references, sources().recipientAccounts,
                                                               OrderTables::RecipientRows::Accounts, m_fields.kpol)
                                 : OrderTables::LoadRecipients(sources().references, sources().recipientAccounts,
                                                               OrderTables::RecipientRows::Recipients);
    if (!load)
        ShowMessage(load.told(QStringLiteral("Неможливо загрузити файл \nпомилкова структура")));
}

void OrderLineEntry::takeRecipient(int row)
{
    const MemTable& recipients = sources().recipientAccounts;
    m_fields.code = PlainText(recipients.value(row, u"Kokpo")).trimmed();
    m_fields.polut = repaired(recipients.value(row, u"Naz"));
    m_recipientUor = int(CodeValue(recipients.value(row, u"Uor")));
    m_recipientVor = int(CodeValue(recipients.value(row, u"Vor")));
    m_accountDepartments.reset();
}

void OrderLineEntry::takeAccount(int row)
{
    const MemTable& accounts = sources().recipientAccounts;
    DistribEntryFields& f = m_fields;
    const QVariant kpk = accounts.value(row, u"Kpk");
    // The code as every window shows it: a programme code keeps its zeros.
    f.kfk = PlainText(kpk).isEmpty() ? QString() : ProgrammeCodeShown(CodeValue(kpk), Program().VidB);
    const auto name = nameOfCode(sources().functions, QStringLiteral("KFK"), f.kfk);
    f.codeName = name ? *name : QString();
    f.kpol = QString::number(CodeValue(accounts.value(row, u"Kpol")));
    f.code = PlainText(accounts.value(row, u"Kokpo")).trimmed();
    f.polut = repaired(accounts.value(row, u"Naz"));
    m_accountDepartments =
        std::pair{int(CodeValue(accounts.value(row, u"Uor"))), int(CodeValue(accounts.value(row, u"Vor")))};
}

int OrderLineEntry::uor() const
{
    return m_accountDepartments ? m_accountDepartments->first : m_recipientUor;
}

int OrderLineEntry::vor() const
{
    return m_accountDepartments ? m_accountDepartments->second : m_recipientVor;
}

std::optional<DistribField> OrderLineEntry::recipientLeft()
{
    loadRecipients(false);
    if (const auto refused = kpolLeft(false))
        return refused;
    MemTable& recipients = sources().recipientAccounts;
    const int row = rowOfCode(recipients, QStringLiteral("Kpol"), m_fields.kpol);
    if (row < 0)
        return refuse(QStringLiteral("Код одержувача(КПОЛ) відсутній в довіднику AccDisKr.dbf !"), DistribField::Kpol);
    recipients.setCurrentRow(row);
    takeRecipient(row);
    return std::nullopt;
}

std::optional<DistribField> OrderLineEntry::kvkLeft()
{
    DistribEntryFields& f = m_fields;
    f.kvk = RemoveBlanks(f.kvk);
    if (f.kvk.isEmpty())
        return refuse(QStringLiteral("Відсутній код відомства(КВК)!"), DistribField::Kvk);
    const auto name = nameOfCode(sources().localDepartments, QStringLiteral("Kvk"), f.kvk);
    if (!name)
        return refuse(QStringLiteral("Код відомства(КВК) відсутній в довіднику (Kvk_mb.dbf) !"), DistribField::Kvk);
    f.kvkName = *name;
    return std::nullopt;
}

std::optional<DistribField> OrderLineEntry::nlskLeft()
{
    DistribEntryFields& f = m_fields;
    f.mfo = RemoveBlanks(f.mfo);
    if (f.mfo.isEmpty())
        return std::nullopt;
    f.nlsk = f.nlsk.trimmed();
    const QString refusal = AccountRefusals(f.nlsk, accountRule(f.mfo, AccountRule::Empty::Missing)).value(0);
    if (!refusal.isEmpty())
        return refuse(refusal, DistribField::Nlsk);

    // The account picked is the current recipient account; a typed one is
    // looked up among the recipient's own accounts.
    MemTable& accounts = sources().recipientAccounts;
    const auto isAccount = [&](int row) {
        return accounts.fieldIndex(u"Account") >= 0 && PlainText(accounts.value(row, u"Account")).trimmed() == f.nlsk;
    };
    int row = accounts.currentRow();
    if (row < 0 || !isAccount(row)) {
        loadRecipients(true);
        row = accounts.fieldIndex(u"Account") < 0 ? -1 : accounts.find({QStringLiteral("Account")}, {f.nlsk});
    }
    if (row >= 0) {
        accounts.setCurrentRow(row);
        takeAccount(row);
    } else {
        // Not an account of the recipient: no programme code comes with it.
        f.kfk.clear();
        f.codeName.clear();
        m_accountDepartments.reset();
    }
    return std::nullopt;
}

void OrderLineEntry::pickNlsk()
{
    DistribEntryFields& f = m_fields;
    loadRecipients(true);
    f.mfo = RemoveBlanks(f.mfo);
    if (f.mfo.isEmpty()) {
        ShowError(QStringLiteral("Відсутній код МФО!"));
        return;
    }
    f.nlsk = m_pickers.creditAccount(f.nlsk.trimmed());
}

std::optional<DistribField> OrderLineEntry::leave(DistribField field)
{
    switch (field) {
    case DistribField::Kpol:
        return recipientLeft();
    case DistribField::Polut:
        m_fields.polut = m_fields.polut.trimmed();
        if (m_fields.polut.isEmpty())
            return refuse(QStringLiteral("Відсутня назва одержувача!"), DistribField::Polut);
        return std::nullopt;
    case DistribField::Kvk:
        return kvkLeft();
    case DistribField::Kekv:
        return kekvRequired();
    case DistribField::Nlsk:
        return nlskLeft();
    case DistribField::Code:
        return codeLeft();
    default:
        return std::nullopt;
    }
}

std::optional<DistribField> OrderLineEntry::pick(DistribField field)
{
    DistribEntryFields& f = m_fields;
    switch (field) {
    case DistribField::Kpol:
        loadRecipients(false);
        f.kpol = m_pickers.mainUnit(f.kpol);
        break;
    case DistribField::Kvk: {
        const QString kvk = f.kvk.trimmed();
        f.kvk = m_pickers.kvkMb(kvk.isEmpty() ? QStringLiteral("0") : kvk);
        break;
    }
    case DistribField::Kekv:
        pickKekv();
        break;
    case DistribField::Nlsk:
        pickNlsk();
        break;
    default:
        break;
    }
    return std::nullopt;
}

DistribField OrderLineEntry::clear()
{
    DistribEntryFields& f = m_fields;
    for (QString* text : {&f.nlsk, &f.naz, &f.kekv, &f.kfk, &f.codeName, &f.kekvName})
        text->clear();
    f.sum = Money();
    m_accountDepartments.reset();
    return DistribField::Kpol;
}

QStringList OrderLineEntry::checkLines()
{
    DistribEntryFields& f = m_fields;
    for (QString* text : {&f.kfk, &f.kekv, &f.mfo, &f.nlsk, &f.code, &f.polut})
        *text = text->trimmed();
    f.kpol = RemoveBlanks(f.kpol);
    const QString vidB = Program().VidB;
    const bool district = IsDistrictLevel(Program().cxRiv);
    QStringList messages;
    if (vidB == u"ТКВМБ" && f.kfk.isEmpty())
        messages << QStringLiteral("Відсутній КФК !");
    else if (vidB == u"ПКВМБ" && f.kfk.isEmpty())
        messages << QStringLiteral("Відсутній КПК !");
    if (f.kekv.isEmpty())
        messages << QStringLiteral("Відсутній КЕКВ!");
    if (f.kpol.isEmpty())
        messages << QStringLiteral("Відсутній код одержувача(КПОЛ) !");
    if (f.mfo.isEmpty() && district)
        messages << QStringLiteral("Відсутній код МФО!");
    const auto empty = district ? AccountRule::Empty::Missing : AccountRule::Empty::Passes;
    if (const QString refusal = AccountRefusals(f.nlsk, accountRule(f.mfo, empty)).value(0); !refusal.isEmpty())
        messages << refusal;
    checkRecipient(messages);
    if (f.sum.isZero())
        messages << QStringLiteral("Відсутня сума !");

    // What the columns of Order.dbf cannot hold is refused, not cut.
    if (vidB == u"ТКВМБ" && f.kfk.size() > 4)
        messages << tooLong(QStringLiteral("ТПКВКМБ"), 4);
    const TextCodec page = linesPage();
    for (const Width& w : kWidths) {
        if (StoredLength(f.*(w.field), page) > w.width)
            messages << tooLong(QString::fromUtf8(w.caption), w.width);
    }
    return messages;
}

QString OrderLineEntry::linesTable() const
{
    return OrderTables::OrderFile();
}

FieldLabels OrderLineEntry::labels() const
{
    FieldLabels labels = DistributionEntry::labels();
    labels.add(QStringLiteral("POLUT"), QStringLiteral("Назва ГРК"));
    return labels;
}

void OrderLineEntry::writeLine(MemTable& lines) const
{
    const DistribEntryFields& f = m_fields;
    const ProgramValues& p = Program();
    const MemTable& accounts = sources().sourceAccounts;
    const int source = sourceAccountRow();
    const MemTable& budgets = sources().budgets;

    lines.setFieldValue(u"KVKD", 0);
    lines.setFieldValue(u"DK", 10);
    lines.setFieldValue(u"DAGL", f.dagl);
    lines.setFieldValue(u"NRGL", f.nrgl);
    lines.setFieldValue(u"NLSA", f.account);
    lines.setFieldValue(u"SK", source >= 0 ? accounts.value(source, u"Sk") : QVariant());
    lines.setFieldValue(u"BUDGET", f.budget);
    lines.setFieldValue(u"KVK", f.kvk);
    lines.setFieldValue(u"UOR", uor());
    lines.setFieldValue(u"VOR", vor());
    lines.setFieldValue(u"NOB", p.NameK);
    lines.setFieldValue(u"NRA", QString());
    lines.setFieldValue(u"KOKPO", f.code);
    lines.setFieldValue(u"KPOL", f.kpol);
    lines.setFieldValue(u"POLUT", f.polut);
    lines.setFieldValue(u"NAZB", f.bankName);
    lines.setFieldValue(u"MFO", f.mfo);
    lines.setFieldValue(u"NLSK", f.nlsk);
    lines.setFieldValue(u"KEKV", f.kekv);
    if (p.VidB == u"ТКВМБ") {
        lines.setFieldValue(u"TPKVKMB", f.kfk);
        lines.setFieldValue(u"KPK", 0);
    } else {
        // The typical programme: the last four digits of the seven.
        lines.setFieldValue(u"KPK", f.kfk);
        lines.setFieldValue(u"TPKVKMB", PadLeft(f.kfk, 7, u'0').mid(3, 4));
    }
    SetMoneyField(lines, u"S0", f.sum);
    lines.setFieldValue(u"FN", p.Ker);
    lines.setFieldValue(u"FB", p.Buh);
    lines.setFieldValue(u"PON", p.PKer);
    lines.setFieldValue(u"POB", p.PBuh);
    lines.setFieldValue(u"RIV", p.cxRiv.trimmed());
    lines.setFieldValue(u"NAZ", f.naz);
    lines.setFieldValue(u"MFOP", p.MFOA.trimmed());
    lines.setFieldValue(u"NAMER", p.NameR);
    lines.setFieldValue(u"KOKPOR", budgets.currentRow() >= 0 ? budgets.fieldValue(u"KPOL") : QVariant(0));
}
