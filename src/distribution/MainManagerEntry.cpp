#include "distribution/MainManagerEntry.h"

#include "core/AccountChecks.h"
#include "core/ProgramValues.h"
#include "core/TextRoutines.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "distribution/DistributionChecks.h"
#include "distribution/DistributionDocument.h"

using namespace Qt::StringLiterals;

void MainManagerEntry::open()
{
    openDocument();
    DistribEntryFields& f = m_fields;
    f.sourceKind = 0;
    if (const int source = sourceAccountRow(); source >= 0) {
        f.kpk = QString::number(CodeValue(dm().dxMemAccD.value(source, u"Kpk")));
        f.codeName = nameOfCode(dm().dxMemR_ZPP, u"KPK"_s, f.kpk).value_or(QString());
    }
}

bool MainManagerEntry::sourceShown() const
{
    const ProgramValues& p = Program();
    if (p.cxRiv.trimmed() != u"1" || p.BUDG.left(2) != u"99")
        return true;
    const QString fund = m_document.fundText().left(1);
    return !fund.isEmpty() && QStringLiteral("23679").contains(fund);
}

void MainManagerEntry::sourceKindChosen(int kind)
{
    if (kind == m_fields.sourceKind)
        return;
    m_fields.kod.clear();
    m_fields.sourceKind = kind;
}

std::optional<DistribField> MainManagerEntry::leave(DistribField field)
{
    DistribEntryFields& f = m_fields;
    switch (field) {
    case DistribField::Kpk:
        return kpkLeft();
    case DistribField::Kekv:
        return kekvTyped();
    case DistribField::Uor:
        if (const auto refused = uorNamed())
            return refused;
        loadNetworkOfDepartment(true);
        return std::nullopt;
    case DistribField::Kpol:
        return kpolLeft(true);
    case DistribField::Code:
        return codeLeft();
    case DistribField::Polut:
        f.polut = f.polut.trimmed();
        if (f.polut.isEmpty())
            return refuse(u"Відсутня назва одержувача!"_s, DistribField::Polut);
        return std::nullopt;
    case DistribField::Kod:
        f.kod = f.kod.trimmed();
        if (f.kod.isEmpty())
            return refuse(u"Відсутнє Джерело фінансування!"_s, DistribField::Kod);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<DistribField> MainManagerEntry::pick(DistribField field)
{
    DistribEntryFields& f = m_fields;
    switch (field) {
    case DistribField::Kpk:
        pickKpk();
        break;
    case DistribField::Kekv:
        pickKekv();
        break;
    case DistribField::Uor:
        pickUor();
        break;
    case DistribField::Kpol:
        f.kpol = m_pickers.networkUnit(f.kpol);
        break;
    case DistribField::Kod:
        f.kod = f.kod.trimmed();
        if (f.sourceKind == 1)
            f.kod = m_pickers.kpk(f.kod);
        else if (f.sourceKind == 2)
            f.kod = m_pickers.kfb(f.kod);
        else if (f.sourceKind == 3)
            f.kod = m_pickers.kkd(f.kod);
        break;
    default:
        break;
    }
    return std::nullopt;
}

QStringList MainManagerEntry::checkLines()
{
    DistribEntryFields& f = m_fields;
    for (QString* text : {&f.kpk, &f.kekv, &f.uor, &f.code, &f.polut})
        *text = text->trimmed();
    f.kpol = RemoveBlanks(f.kpol);
    QStringList messages;
    if (f.kpk.isEmpty())
        messages << u"Відсутній КПК !"_s;
    if (f.kekv.isEmpty())
        messages << u"Відсутній КЕКВ!"_s;
    else if (!showKekvName())
        messages << u"Введений КЕКВ відсутній в довіднику!"_s;
    if (Program().cxRiv.trimmed() == u"1" && f.uor.isEmpty())
        messages << u"Відсутній код ГУОРУ !"_s;
    if (f.kpol.isEmpty())
        messages << u"Відсутній код одержувача(КПОЛ) !"_s;
    if (f.code.isEmpty())
        messages << u"Відсутній ідентифікаційний код одержувача!"_s;
    else if (!IsEdrpouValid(f.code))
        messages << u"Помилка в ідентифікаційному коді одержувача!"_s;
    if (f.polut.isEmpty())
        messages << u"Відсутня назва одержувача!"_s;
    if (f.sum.isZero())
        messages << u"Відсутня сума на оплату рахунків!"_s;
    return messages;
}

void MainManagerEntry::writeLine(MemTable& lines) const
{
    const DistribEntryFields& f = m_fields;
    writeDocument(lines, 0);
    // The district of the recipient is that of its unit of the network.
    const MemTable& units = dm().dxMemR_FPO;
    const int unit = rowOfCode(units, u"Kpol"_s, f.kpol);
    lines.setFieldValue(u"VOR", unit >= 0 ? CodeValue(units.value(unit, u"Vor")) : 0);
    lines.setFieldValue(u"NRA", QString());
    lines.setFieldValue(u"KOBL", m_kobl);
    lines.setFieldValue(u"KRAJ", m_kraj);
    lines.setFieldValue(u"KSEL", m_ksel);
    lines.setFieldValue(u"KOKPO", f.code);
    lines.setFieldValue(u"KPOL", f.kpol);
    lines.setFieldValue(u"POLUT", f.polut);
    lines.setFieldValue(u"MFO", 0);
    lines.setFieldValue(u"KPK", f.kpk);
    lines.setFieldValue(u"KFK", 0);
    lines.setFieldValue(u"S1", 0.0);
    lines.setFieldValue(u"S2", f.sum.toDouble());
    lines.setFieldValue(u"KOD", f.kod.trimmed().isEmpty() ? QVariant(0) : QVariant(f.kod.trimmed()));
}

DistribField MainManagerEntry::clear()
{
    DistribEntryFields& f = m_fields;
    if (Program().cxRiv.trimmed() == u"1") {
        f.uor.clear();
        f.nob.clear();
    }
    for (QString* text : {&f.kpol, &f.code, &f.polut, &f.naz})
        text->clear();
    f.sum = Money();
    return DistribField::Kekv;
}
