#include "distribution/orders/OrderLineEntry.h"

#include "core/AccountChecks.h"
#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/TextRoutines.h"
#include "core/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionSources.h"
#include "distribution/orders/OrderTables.h"
#include "reference/ReferenceChecks.h"

using namespace Qt::StringLiterals;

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
    return u"Значення поля \"%1\" довше за %2 симв.!"_s.arg(caption).arg(width);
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
            const int row = rowOfCode(departments, u"Kvk"_s, f.kvk);
            f.kvkName = row >= 0 ? repaired(departments.value(row, u"Namep")) : p.NameR;
        }
    }

    const int recipient = rowOfCode(d.recipientAccounts, u"Kpol"_s, f.kpol);
    if (recipient >= 0) {
        d.recipientAccounts.setCurrentRow(recipient);
        takeRecipient(recipient);
    }
    f.mfo = p.MFOA.trimmed();
    const auto bank = nameOfCode(d.banks, u"MFO"_s, f.mfo, u"Naz"_s);
    f.bankName = bank ? *bank : p.NameA;
}

void OrderLineEntry::loadRecipients(bool accountsOfRecipient)
{
    const bool loaded =
        accountsOfRecipient
            ? OrderTables::LoadRecipients(sources().references, sources().recipientAccounts,
                                          OrderTables::RecipientRows::Accounts, m_fields.kpol)
            : OrderTables::LoadRecipients(sources().references, sources().recipientAccounts,
                                          OrderTables::RecipientRows::Recipients);
    if (!loaded)
        ShowMessage(u"Неможливо загрузити файл \nпомилкова структура"_s);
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
    f.kfk = PlainText(kpk).isEmpty() ? QString() : QString::number(CodeValue(kpk));
    const auto name = nameOfCode(sources().functions, u"KFK"_s, f.kfk);
    f.codeName = name ? *name : QString();
    f.kpol = QString::number(CodeValue(accounts.value(row, u"Kpol")));
    f.code = PlainText(accounts.value(row, u"Kokpo")).trimmed();
    f.polut = repaired(accounts.value(row, u"Naz"));
    m_accountDepartments = std::pair{int(CodeValue(accounts.value(row, u"Uor"))),
                                     int(CodeValue(accounts.value(row, u"Vor")))};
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
    const int row = rowOfCode(recipients, u"Kpol"_s, m_fields.kpol);
    if (row < 0)
        return refuse(u"Код одержувача(КПОЛ) відсутній в довіднику AccDisKr.dbf !"_s, DistribField::Kpol);
    recipients.setCurrentRow(row);
    takeRecipient(row);
    return std::nullopt;
}

std::optional<DistribField> OrderLineEntry::kvkLeft()
{
    DistribEntryFields& f = m_fields;
    f.kvk = RemoveBlanks(f.kvk);
    if (f.kvk.isEmpty())
        return refuse(u"Відсутній код відомства(КВК)!"_s, DistribField::Kvk);
    const auto name = nameOfCode(sources().localDepartments, u"Kvk"_s, f.kvk);
    if (!name)
        return refuse(u"Код відомства(КВК) відсутній в довіднику (Kvk_mb.dbf) !"_s, DistribField::Kvk);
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
    if (f.nlsk.isEmpty())
        return refuse(u"Відсутній рахунок!"_s, DistribField::Nlsk);
    if (f.nlsk.size() <= 5)
        return refuse(u"Не повністю заданий рахунок!"_s, DistribField::Nlsk);
    if (!CheckAccountDigit(f.mfo, f.nlsk))
        return refuse(u"Помилка значення рахунку!"_s, DistribField::Nlsk);

    // The account picked is the current recipient account; a typed one is
    // looked up among the recipient's own accounts.
    MemTable& accounts = sources().recipientAccounts;
    const auto isAccount = [&](int row) {
        return accounts.fieldIndex(u"Account") >= 0 && PlainText(accounts.value(row, u"Account")).trimmed() == f.nlsk;
    };
    int row = accounts.currentRow();
    if (row < 0 || !isAccount(row)) {
        loadRecipients(true);
        row = accounts.fieldIndex(u"Account") < 0 ? -1 : accounts.find({u"Account"_s}, {f.nlsk});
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
        ShowError(u"Відсутній код МФО!"_s);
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
            return refuse(u"Відсутня назва одержувача!"_s, DistribField::Polut);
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
        f.kvk = m_pickers.kvkMb(kvk.isEmpty() ? u"0"_s : kvk);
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
        messages << u"Відсутній КФК !"_s;
    else if (vidB == u"ПКВМБ" && f.kfk.isEmpty())
        messages << u"Відсутній КПК !"_s;
    if (f.kekv.isEmpty())
        messages << u"Відсутній КЕКВ!"_s;
    if (f.kpol.isEmpty())
        messages << u"Відсутній код одержувача(КПОЛ) !"_s;
    if (f.mfo.isEmpty() && district)
        messages << u"Відсутній код МФО!"_s;
    if (!f.nlsk.isEmpty()) {
        if (f.nlsk.size() <= 5)
            messages << u"Не повністю заданий рахунок!"_s;
        else if (!CheckAccountDigit(f.mfo, f.nlsk))
            messages << u"Помилка значення рахунку!"_s;
    } else if (district) {
        messages << u"Відсутній рахунок!"_s;
    }
    checkRecipient(messages);
    if (f.sum.isZero())
        messages << u"Відсутня сума !"_s;

    // What the columns of Order.dbf cannot hold is refused, not cut.
    if (vidB == u"ТКВМБ" && f.kfk.size() > 4)
        messages << tooLong(u"ТПКВКМБ"_s, 4);
    for (const Width& w : kWidths) {
        if ((f.*(w.field)).size() > w.width)
            messages << tooLong(QString::fromUtf8(w.caption), w.width);
    }
    return messages;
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
