#include "plan_of_use/PlanRowCodes.h"

#include "core/DataAccess.h"
#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/TextRoutines.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"

namespace {

QString textOf(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return QString::number(value.toLongLong());
}

// The Namek of the list's row whose code column equals the field's code,
// letters repaired; empty when the list has no such row.
QString nameIn(const MemTable& list, const QString& column, const QString& code)
{
    const auto value = CodeOf(code);
    if (!value)
        return {};
    const int row = list.find({column}, {*value});
    return row < 0 ? QString() : FixUkrLetters(list.value(row, u"Namek").toString());
}

bool holds(const MemTable& list, const QString& column, const QString& code)
{
    const auto value = CodeOf(code);
    return value && list.find({column}, {*value}) >= 0;
}

bool stateBudget()
{
    return Program().BudgetKind == QStringLiteral("ДБ");
}

}  // namespace

std::optional<qlonglong> CodeOf(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

PlanRowCodes::PlanRowCodes(const PlanOfUseSources& sources) : m_sources(sources) {}

bool PlanRowCodes::usesFunctionCode()
{
    return Program().VidB == QStringLiteral("ТКВМБ");
}

QString PlanRowCodes::departmentName(qlonglong kvk) const
{
    if (stateBudget()) {
        const int row = m_sources.statePrograms.find({QStringLiteral("KPK")}, {kvk * 10000});
        return row < 0 ? QString() : FixUkrLetters(m_sources.statePrograms.value(row, u"Namek").toString());
    }
    const MemTable& budgets = m_sources.budgets;
    const QString navk = budgets.currentRow() < 0 ? QString() : budgets.fieldValue(u"NaVk").toString();
    if (!navk.trimmed().isEmpty())
        return navk;
    SqlQuery& departments = m_sources.localDepartments;
    if (!departments.isOpen() || departments.rows().isEmpty())
        return {};
    const int row = departments.rows().find({QStringLiteral("Kvk")}, {kvk});
    return row < 0 ? QString() : FixUkrLetters(departments.rows().value(row, u"Namek").toString());
}

// cxObl as it stands when it has one or two characters, otherwise its first
// two after filling it with "0" to four ("801" is department "08").
QString PlanRowCodes::prefilledDepartment() const
{
    const QString obl = Program().cxObl.trimmed();
    if (obl.size() == 1 || obl.size() == 2)
        return obl;
    return PadLeft(obl, 4, QLatin1Char('0')).left(2);
}

bool PlanRowCodes::reloadNetwork()
{
    SqlQuery& query = m_sources.departmentUnits;
    try {
        query.close();
        const auto uor = CodeOf(m_fields.uor);
        query.setParameter(QStringLiteral("paUor"), uor ? QVariant(*uor) : QVariant(m_fields.uor));
        query.open();
        m_sources.network.copyFrom(query.rows());
        query.close();
        m_sources.network.first();
        return true;
    } catch (const DbfError&) {
        query.close();
        ShowMessage(QStringLiteral("Неможливо загрузити файл \nпомилкова структура"));
        return false;
    }
}

bool PlanRowCodes::takeSingleUnit()
{
    const MemTable& network = m_sources.network;
    if (network.rowCount() != 1)
        return false;
    m_fields.srk = textOf(network.value(0, u"Srk"));
    m_fields.kpol = textOf(network.value(0, u"Kpol"));
    return true;
}

bool PlanRowCodes::startNew(const QString& registerKekvb)
{
    PlanRowCodeFields& f = m_fields;
    (usesFunctionCode() ? f.kpk : f.kfk) = QStringLiteral("0");
    m_sources.economicCodes.first();
    if (Program().BudgetKind == QStringLiteral("МБ"))
        m_sources.functions.first();
    else if (Program().VidB == QStringLiteral("ДБ"))
        m_sources.statePrograms.first();
    else
        m_sources.localPrograms.first();

    const MemTable& budgets = m_sources.budgets;
    f.kekvb = registerKekvb;
    const qlonglong kvk = budgets.fieldValue(u"KVK").toLongLong();
    f.kvk = textOf(budgets.fieldValue(u"KVK"));
    f.kvkName = departmentName(kvk);
    f.budget = budgets.fieldValue(u"Code").toString();
    f.budgetName = budgets.fieldValue(u"Name").toString();

    const QString level = Program().cxRiv;
    if (level != QStringLiteral("2") && level != QStringLiteral("3"))
        return false;
    f.uor = prefilledDepartment();
    f.uorName = nameIn(m_sources.departments, QStringLiteral("Uor"), f.uor);
    return reloadNetwork() && takeSingleUnit();
}

void PlanRowCodes::startStored(const MemTable& buffer, int row)
{
    PlanRowCodeFields& f = m_fields;
    (usesFunctionCode() ? f.kpk : f.kfk) = QStringLiteral("0");
    f.kekv = textOf(buffer.value(row, u"KEKV"));
    if (const auto kekv = CodeOf(f.kekv))
        m_sources.economicCodes.locate(u"Kekv", *kekv);
    f.kekvName = nameIn(m_sources.economicCodes, QStringLiteral("Kekv"), f.kekv);

    if (!stateBudget() && usesFunctionCode()) {
        f.kfk = textOf(buffer.value(row, u"KFK"));
        f.codeName = nameIn(m_sources.functions, QStringLiteral("KFK"), f.kfk);
    } else {
        f.kpk = textOf(buffer.value(row, u"KPK"));
        f.codeName = nameIn(stateBudget() ? m_sources.statePrograms : m_sources.localPrograms,
                            QStringLiteral("KPK"), f.kpk);
    }

    f.kekvb = textOf(buffer.value(row, u"KEKVB"));
    f.kvk = textOf(buffer.value(row, u"KVK"));
    f.kvkName = departmentName(buffer.value(row, u"KVK").toLongLong());
    f.budget = buffer.value(row, u"BUDGET").toString();
    f.budgetName = m_sources.budgets.fieldValue(u"Name").toString();

    f.uor = textOf(buffer.value(row, u"UOR"));
    if (reloadNetwork())
        m_sources.network.locate(u"Kpol", buffer.value(row, u"KPOL").toLongLong());
    f.uorName = nameIn(m_sources.departments, QStringLiteral("Uor"), f.uor);
    f.kpol = textOf(buffer.value(row, u"KPOL"));
    f.srk = textOf(buffer.value(row, u"SRK"));
}

// ---- Leaving the code fields ---------------------------------------------------

std::optional<PlanField> PlanRowCodes::uorLeft()
{
    PlanRowCodeFields& f = m_fields;
    f.uor = f.uor.trimmed();
    if (f.uor.isEmpty()) {
        ShowError(QStringLiteral("Відсутній код ГУОРСУ"));
        return PlanField::Uor;
    }
    if (!holds(m_sources.departments, QStringLiteral("Uor"), f.uor)) {
        ShowError(QStringLiteral("Код ГУОРСУ відсутній в довіднику!"));
        return PlanField::Uor;
    }
    f.uorName = nameIn(m_sources.departments, QStringLiteral("Uor"), f.uor);
    // The unit's name goes with the unit: it names no other department's.
    if (reloadNetwork() && !takeSingleUnit()) {
        f.srk.clear();
        f.kpol.clear();
    }
    f.kpolName.clear();
    return std::nullopt;
}

std::optional<PlanField> PlanRowCodes::kpolLeft()
{
    PlanRowCodeFields& f = m_fields;
    f.kpol = RemoveBlanks(f.kpol);
    if (f.kpol.isEmpty()) {
        ShowError(QStringLiteral("Відсутній код одержувача(КПОЛ)!"));
        return PlanField::Kpol;
    }
    const auto kpol = CodeOf(f.kpol);
    if (!kpol || !m_sources.network.locate(u"Kpol", *kpol)) {
        ShowError(QStringLiteral("Код одержувача(КПОЛ) відсутній в довіднику мережі(FPO.dbf) !"));
        return PlanField::Kpol;
    }
    f.srk = textOf(m_sources.network.fieldValue(u"Srk"));
    f.kpolName = FixUkrLetters(m_sources.network.fieldValue(u"Npop").toString());
    return std::nullopt;
}

std::optional<PlanField> PlanRowCodes::kpkLeft()
{
    PlanRowCodeFields& f = m_fields;
    f.kpk = f.kpk.trimmed();
    if (f.kpk.isEmpty()) {
        ShowError(QStringLiteral("Відсутній КПК!"));
        return PlanField::Kpk;
    }
    const QString vidB = Program().VidB;
    const bool state = vidB == QStringLiteral("ДБ");
    if (!state && vidB != QStringLiteral("ПКВМБ"))
        return std::nullopt;
    const MemTable& list = state ? m_sources.statePrograms : m_sources.localPrograms;
    if (!holds(list, QStringLiteral("KPK"), f.kpk)) {
        ShowError(QStringLiteral("Введений КПК відсутній в довіднику!"));
        return PlanField::Kpk;
    }
    f.codeName = nameIn(list, QStringLiteral("KPK"), f.kpk);
    return std::nullopt;
}

std::optional<PlanField> PlanRowCodes::kfkLeft()
{
    PlanRowCodeFields& f = m_fields;
    f.kfk = f.kfk.trimmed();
    if (f.kfk.isEmpty()) {
        ShowError(QStringLiteral("Відсутній КФК!"));
        return PlanField::Kfk;
    }
    if (!holds(m_sources.functions, QStringLiteral("KFK"), f.kfk)) {
        ShowError(QStringLiteral("Введений КФК відсутній в довіднику!"));
        return PlanField::Kfk;
    }
    f.codeName = nameIn(m_sources.functions, QStringLiteral("KFK"), f.kfk);
    return std::nullopt;
}

std::optional<PlanField> PlanRowCodes::kekvLeft()
{
    PlanRowCodeFields& f = m_fields;
    f.kekv = f.kekv.trimmed();
    if (f.kekv.isEmpty()) {
        ShowError(QStringLiteral("Відсутній КЕКВ!"));
        return PlanField::Kekv;
    }
    if (!holds(m_sources.economicCodes, QStringLiteral("Kekv"), f.kekv)) {
        ShowError(QStringLiteral("Введений КЕКВ відсутній в довіднику!"));
        return PlanField::Kekv;
    }
    f.kekvName = nameIn(m_sources.economicCodes, QStringLiteral("Kekv"), f.kekv);
    return std::nullopt;
}

// ---- Pickers -------------------------------------------------------------------

void PlanRowCodes::pickKpk(const PlanRowPickers& pickers)
{
    m_fields.kpk = m_fields.kpk.trimmed();
    const QString vidB = Program().VidB;
    if (vidB == QStringLiteral("ДБ"))
        m_fields.kpk = pickers.kpk(m_fields.kpk);
    else if (vidB == QStringLiteral("ПКВМБ"))
        m_fields.kpk = pickers.kpkMb(m_fields.kpk);
}

void PlanRowCodes::pickKfk(const PlanRowPickers& pickers)
{
    m_fields.kfk = pickers.kfk(m_fields.kfk.trimmed());
}

void PlanRowCodes::pickUor(const PlanRowPickers& pickers)
{
    m_fields.uor = pickers.uor(m_fields.uor);
}

void PlanRowCodes::pickKpol(const PlanRowPickers& pickers)
{
    m_fields.kpol = pickers.kpol(m_fields.kpol);
}

void PlanRowCodes::pickKekv(const PlanRowPickers& pickers)
{
    m_fields.kekv = pickers.kekv(m_fields.kekv.trimmed());
}

// ---- The row -------------------------------------------------------------------

QStringList PlanRowCodes::missingFieldLines()
{
    PlanRowCodeFields& f = m_fields;
    QStringList lines;
    if (usesFunctionCode()) {
        f.kfk = f.kfk.trimmed();
        if (f.kfk.isEmpty())
            lines << QStringLiteral("\nВідсутній КФК !");
    } else {
        f.kpk = f.kpk.trimmed();
        if (f.kpk.isEmpty())
            lines << QStringLiteral("\nВідсутній КПК !");
    }
    f.kekv = f.kekv.trimmed();
    if (f.kekv.isEmpty())
        lines << QStringLiteral("\nВідсутній КЕКВ!");
    f.uor = f.uor.trimmed();
    if (f.uor.isEmpty())
        lines << QStringLiteral("\nВідсутній код ГУОРУ !");
    f.kpol = RemoveBlanks(f.kpol);
    if (f.kpol.isEmpty())
        lines << QStringLiteral("\nВідсутній код одержувача(КПОЛ) !");
    if (f.srk.trimmed().isEmpty())
        lines << QStringLiteral("\nВідсутній рівень розпорядника !");
    return lines;
}

qlonglong PlanRowCodes::kpkValue() const
{
    return usesFunctionCode() ? 0 : CodeOf(m_fields.kpk).value_or(0);
}

qlonglong PlanRowCodes::kfkValue() const
{
    return usesFunctionCode() ? CodeOf(m_fields.kfk).value_or(0) : 0;
}

qlonglong PlanRowCodes::kpolValue() const
{
    return CodeOf(RemoveBlanks(m_fields.kpol)).value_or(0);
}

qlonglong PlanRowCodes::kekvValue() const
{
    return CodeOf(m_fields.kekv).value_or(0);
}

qlonglong PlanRowCodes::kekvbValue() const
{
    return CodeOf(m_fields.kekvb).value_or(0);
}

bool PlanRowCodes::keyDiffersFrom(const MemTable& buffer, int row) const
{
    return buffer.value(row, u"KPOL").toLongLong() != kpolValue()
           || buffer.value(row, u"KPK").toLongLong() != kpkValue()
           || buffer.value(row, u"KFK").toLongLong() != kfkValue()
           || buffer.value(row, u"KEKVB").toLongLong() != kekvbValue()
           || buffer.value(row, u"KEKV").toLongLong() != kekvValue();
}

QString PlanRowCodes::duplicateLine(const QString& extra, const QString& tail) const
{
    const PlanRowCodeFields& f = m_fields;
    return QStringLiteral("\nПо одержувачу бюджетних коштів: ") + PadLeft(RemoveBlanks(f.kpol), 5, QLatin1Char('0'))
           + QStringLiteral("; КПК: ") + f.kpk + QStringLiteral("; КФК: ") + f.kfk + QStringLiteral("; КЕКВ: ")
           + f.kekvb + QStringLiteral("; Код показника: ") + f.kekv + extra + QLatin1Char('\n') + tail;
}

void PlanRowCodes::writeCodes(MemTable& buffer) const
{
    const PlanRowCodeFields& f = m_fields;
    qlonglong vor = 0;
    const QString level = Program().cxRiv;
    if (level == QStringLiteral("2") || level == QStringLiteral("3")) {
        // The unit of the KPOL in the field, which is the network list's
        // current unit after the KPOL check; a save started before that check
        // still gets the district of the unit it names.
        const MemTable& network = m_sources.network;
        const int unit = network.find({QStringLiteral("Kpol")}, {kpolValue()});
        const int row = unit >= 0 ? unit : network.currentRow();
        vor = row < 0 ? 0 : network.value(row, u"Vor").toLongLong();
    }
    buffer.setFieldValue(u"BUDGET", f.budget);
    buffer.setFieldValue(u"SRK", CodeOf(f.srk).value_or(0));
    buffer.setFieldValue(u"KVK", CodeOf(f.kvk).value_or(0));
    buffer.setFieldValue(u"UOR", CodeOf(f.uor).value_or(0));
    buffer.setFieldValue(u"VOR", vor);
    buffer.setFieldValue(u"KPOL", kpolValue());
    buffer.setFieldValue(u"KEKVB", kekvbValue());
    buffer.setFieldValue(u"KEKV", kekvValue());
    buffer.setFieldValue(u"KPK", kpkValue());
    buffer.setFieldValue(u"KFK", kfkValue());
}
