#include "distribution/orders/OrderCorrections.h"

#include "core/values/AccountChecks.h"
#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/values/Money.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "dbf/DbfError.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionSources.h"
#include "distribution/orders/OrderTables.h"
#include "reference/ReferenceChecks.h"


namespace {

using Columns = QList<QPair<QString, QVariant>>;

// The widths of the texts the grid stores with a blank after them.
constexpr int kBankNameWidth = 38;
constexpr int kNoteWidth = 160;

int markOf(const MemTable& lines, int row)
{
    return int(CodeValue(lines.value(row, u"Kvkd")));
}

QString bankName(const DistributionSources& sources)
{
    return FixUkrLetters(PlainText(sources.banks.fieldValue(u"Naz")).trimmed());
}

QStringList failedRules(const DistributionSources& d, const MemTable& lines, int row, const QString& f,
                        const QVariant& value)
{
    if (auto shared = FailedSharedLineRules(d, lines, row, f, value))
        return *shared;
    const bool district = IsDistrictLevel(Program().cxRiv);
    const bool ownDepartment = IsOwnDepartment(lines.value(row, u"Uor"));
    const qlonglong code = CodeValue(value);
    QStringList messages;
    if (f == u"NLSK") {
        const QString bank = QString::number(CodeValue(lines.value(row, u"Mfo")));
        const auto empty = district && ownDepartment ? AccountRule::Empty::Missing : AccountRule::Empty::Passes;
        const AccountRule rule{.empty = empty,
                               .valid = [&bank](const QString& account) { return CheckAccountDigit(bank, account); }};
        if (const QString refusal = AccountRefusals(PlainText(value).trimmed(), rule).value(0); !refusal.isEmpty())
            messages << refusal;
    } else if (f == u"KVK") {
        if (code == 0)
            messages << QStringLiteral("Відсутній КВК!");
        else if (!d.localDepartments.locate(u"KVK", code))
            messages << QStringLiteral("Введений КВК відсутній в довіднику!");
    }
    return messages;
}

}  // namespace

QString CheckOrderField(const DistributionSources& sources, const MemTable& lines, int row, const QString& field,
                        const QVariant& value)
{
    return LineRefusal(row, failedRules(sources, lines, row, field.toUpper(), value));
}

OrderCorrections::OrderCorrections(const DistributionSources& sources, MemTable& lines, Pickers pickers)
    : m_sources(sources), m_lines(lines), m_pickers(std::move(pickers))
{
}

bool OrderCorrections::cellTyped(int row, const QString& field, const QVariant& typed)
{
    const QString f = field.toUpper();
    QString text = PlainText(typed);
    QVariant value = typed;
    if (f == u"S0") {
        // A sum comes as the grid shows it, in groups of three.
        text = RemoveBlanks(text).replace(u',', u'.');
        value = text.isEmpty() ? QStringLiteral("0") : text;
    } else if ((f == u"KPOL" || f == u"TPKVKMB" || f == u"KEKV") && text.trimmed().isEmpty()) {
        value = m_lines.value(row, field);
    } else if (f == u"NLSK" && text.trimmed().isEmpty()) {
        value = QStringLiteral(" ");
    } else if (f == u"MFO" && text.trimmed().size() < 2) {
        value = 0;
    }

    // A marked or deleted line, and the programme code, change in the
    // buffer alone.
    if (markOf(m_lines, row) != 0 || f == u"KPK") {
        setBuffer(row, {{field, value}});
        return true;
    }
    if (refused(row, f, value))
        return false;

    Columns stored;
    Columns buffer;
    if (f == u"KPOL") {
        const MemTable& recipients = m_sources.recipientAccounts;
        const QVariant naz = recipients.fieldValue(u"Naz");
        stored = {{QStringLiteral("Kpol"), value},
                  {QStringLiteral("Polut"),
                   MapUkrLettersSimple(PlainText(naz).isEmpty() ? QStringLiteral(" ") : PlainText(naz))},
                  {QStringLiteral("Kokpo"), recipients.fieldValue(u"Kokpo")}};
        buffer = {{QStringLiteral("Kpol"), value},
                  {QStringLiteral("Polut"), PlainText(naz)},
                  {QStringLiteral("Kokpo"), recipients.fieldValue(u"Kokpo")}};
    } else if (f == u"POLUT") {
        stored = {{QStringLiteral("Polut"), MapUkrLettersSimple(text)}};
        buffer = {{QStringLiteral("Polut"), text}};
    } else if (f == u"MFO" && CodeValue(value) == 0) {
        // No bank: the name goes with the code.
        stored = {{QStringLiteral("Mfo"), 0}, {QStringLiteral("Nazb"), QStringLiteral(" ")}};
        buffer = {{QStringLiteral("Mfo"), 0}, {QStringLiteral("Nazb"), QString()}};
    } else if (f == u"MFO") {
        const QString name = bankName(m_sources);
        stored = {{QStringLiteral("Mfo"), value}, {QStringLiteral("Nazb"), MapUkrLettersSimple(name)}};
        buffer = {{QStringLiteral("Mfo"), value}, {QStringLiteral("Nazb"), name}};
    } else if (f == u"NAZB") {
        stored = {{QStringLiteral("Nazb"), MapUkrLettersSimple(TextWithBlank(text, kBankNameWidth))}};
        buffer = {{QStringLiteral("Nazb"), text}};
    } else if (f == u"NAZ") {
        stored = {{QStringLiteral("Naz"), TextWithBlank(text, kNoteWidth)}};
        buffer = {{QStringLiteral("Naz"), text}};
    } else if (f == u"S0") {
        const std::optional<Money> sum = Money::parse(value.toString());
        if (!sum)
            return false;
        stored = {{QStringLiteral("S0"), sum->toDouble()}};
        buffer = stored;
    } else {  // Kokpo, Kvk, Nlsk, TPKVKMB, Kekv
        stored = {{field, value}};
        buffer = stored;
    }
    if (!write(row, stored))
        return false;
    setBuffer(row, buffer);
    return true;
}

bool OrderCorrections::refused(int row, const QString& field, const QVariant& value)
{
    const QString message = CheckOrderField(m_sources, m_lines, row, field, value);
    if (message.isEmpty())
        return false;
    ShowError(message);
    return true;
}

bool OrderCorrections::write(int row, const Columns& columns)
{
    try {
        OrderTables::UpdateLine(m_sources.database, m_lines, row, columns);
        return true;
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
}

void OrderCorrections::setBuffer(int row, const Columns& columns)
{
    for (const auto& [field, value] : columns) {
        const int index = m_lines.fieldIndex(field);
        if (index >= 0)
            m_lines.setValue(row, index, value);
    }
}

void OrderCorrections::pickerPressed(int row, const QString& field)
{
    const QString f = field.toUpper();
    Columns columns;
    QString chosen;
    if (f == u"MFO") {
        const QString current = QString::number(CodeValue(m_lines.value(row, u"Mfo")));
        chosen = m_pickers.bank(current);
        if (chosen == current)
            return;
        columns = {{QStringLiteral("Mfo"), chosen}, {QStringLiteral("Nazb"), bankName(m_sources)}};
    } else if (f == u"NLSK") {
        if (const LoadOutcome load = OrderTables::LoadRecipients(m_sources.references, m_sources.recipientAccounts,
                                                                 OrderTables::RecipientRows::Accounts);
            !load)
            ShowMessage(load.told(QStringLiteral("Неможливо загрузити файл \nпомилкова структура")));
        if (CodeValue(m_lines.value(row, u"Mfo")) == 0) {
            ShowError(QStringLiteral("Відсутній код МФО!"));
            return;
        }
        const QString current = PlainText(m_lines.value(row, u"Nlsk"));
        chosen = m_pickers.creditAccount(current);
        if (chosen == current)
            return;
        columns = {{QStringLiteral("Nlsk"), chosen}};
    } else {
        return;
    }
    setBuffer(row, columns);

    // Then the check and the write; a deleted line has no row to write.
    if (markOf(m_lines, row) == 3 || refused(row, f, chosen))
        return;
    Columns stored = columns;
    for (auto& [column, value] : stored) {
        if (column == u"Nazb")
            value = MapUkrLettersSimple(value.toString());
    }
    write(row, stored);
}
