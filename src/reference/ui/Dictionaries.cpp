#include "reference/ui/Dictionaries.h"

#include "core/data/Tdm.h"
#include "reference/DictionarySpecs.h"
#include "reference/ui/ItemEntries.h"

namespace {

using C = DictionaryCommand;

// The commands of the dialog-style windows.
const QList<DictionaryAction> kDialogToolbar = {{C::Add, QStringLiteral("Додати"), {}},
                                                {C::Change, QStringLiteral("Змінити"), {}}};
const QList<DictionaryAction> kDialogMenu = {{C::Add, QStringLiteral("Додати запис"), QStringLiteral("Ins")},
                                             {C::Change, QStringLiteral("Змінити запис"), QStringLiteral("Ctrl+Return")}};

DictionaryColumn column(const char* field, const QString& caption, bool editable = false)
{
    return {QLatin1String(field), caption, editable, {}};
}

}  // namespace

const DictionaryDescription& FunctionalCodes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKfk");
        d.caption = QStringLiteral("Довідник функціональної класифікації (КФК)");
        d.rows = []() -> MemTable& { return dm().dxMemR_ZPF; };
        d.keyField = QStringLiteral("Kfk");
        d.columns = {column("Kfk", QStringLiteral("КФК")), column("Namek", QStringLiteral("Коротка назва функції"))};
        d.sortField = QStringLiteral("Kfk");
        d.toolbar = kDialogToolbar;
        d.contextMenu = kDialogMenu;
        d.editItem = EditKfkItem;
        return d;
    }();
    return d;
}

const DictionaryDescription& StateProgrammes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKPK");
        d.caption = QStringLiteral("Програмна класифікація видатків та кредитування державного бюджету (КПК)");
        d.rows = []() -> MemTable& { return dm().dxMemR_ZPP; };
        d.keyField = QStringLiteral("Kpk");
        d.columns = {column("Kpk", QStringLiteral("КПК")), column("Kfk", QStringLiteral("КФК")),
                     column("Namek", QStringLiteral("Коротка назва програми"))};
        d.sortField = QStringLiteral("Kpk");
        d.toolbar = kDialogToolbar;
        d.contextMenu = kDialogMenu;
        d.editItem = EditKpkItem;
        return d;
    }();
    return d;
}

const DictionaryDescription& LocalProgrammes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKpkMb");
        d.caption = QStringLiteral("Програмна класифікація видатків та кредитування місцевих бюджетів (ПКВКМБ) ");
        d.rows = []() -> MemTable& { return dm().dxMemR_ZppMb; };
        d.keyField = QStringLiteral("Kpk");
        d.columns = {column("Kpk", QStringLiteral("КПКВ")), column("Namek", QStringLiteral("Коротка назва програми"))};
        d.toolbar = kDialogToolbar;
        d.toolbar.push_back({C::Delete, QStringLiteral("Вилучити"), {}});
        d.contextMenu = {{C::Add, QStringLiteral("Додати запис"), QStringLiteral("Ins")},
                         {C::Clone, QStringLiteral("Клонувати запис"), QStringLiteral("Ctrl+Ins")},
                         {C::Change, QStringLiteral("Змінити запис"), QStringLiteral("Ctrl+Return")}};
        d.editItem = EditKpkMbItem;
        d.deleteRow = [](MemTable& copy) { DeleteLocalProgramme(copy, dm().ADOConnection1); };
        return d;
    }();
    return d;
}

const DictionaryDescription& TypicalProgrammes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmTPKlVKMB");
        d.caption = QStringLiteral("Довідник типової/тимчасової програмної класифікації (МБ)");
        d.rows = []() -> MemTable& { return dm().qrSelTPklvkmb.rows(); };
        d.keyField = QStringLiteral("Ktpk");
        d.columns = {column("Ktpk", QStringLiteral("Код ТПКВКМБ/ ТКВКБМС")),
                     column("Namek", QStringLiteral("Коротка назва програми")), column("Kfk", QStringLiteral("КФК"))};
        return d;
    }();
    return d;
}

const DictionaryDescription& EconomicCodes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKEKVn");
        d.caption = QStringLiteral("Довідник економічної класифікації (КЕКВ)");
        d.rows = []() -> MemTable& { return dm().dxMemR_ZPK; };
        d.keyField = QStringLiteral("Kekv");
        d.columns = {column("Kekv", QStringLiteral("КЕКВ")), column("Namek", QStringLiteral("Коротка назва видатків"))};
        d.sortField = QStringLiteral("Kekv");
        d.toolbar = kDialogToolbar;
        d.contextMenu = kDialogMenu;
        d.editItem = EditKekvItem;
        return d;
    }();
    return d;
}

const DictionaryDescription& LocalDepartments()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKvkmb");
        d.caption = QStringLiteral("Довідник відомчої класифікації МБ");
        d.rows = []() -> MemTable& { return dm().dxMemKvkMB; };
        d.keyField = QStringLiteral("Kvk");
        d.columns = {column("Kvk", QStringLiteral("КВК")), column("Namek", QStringLiteral("Коротка назва відомства"))};
        d.toolbar = kDialogToolbar;
        d.contextMenu = kDialogMenu;
        d.editItem = EditKvkMbItem;
        return d;
    }();
    return d;
}

const DictionaryDescription& FundCodes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmRSK");
        // The two letters "i" of the caption are Latin, as the window has always shown them.
        d.caption = QStringLiteral("Довідник кодiв коштiв");
        d.rows = []() -> MemTable& { return dm().dxMemR_SK; };
        d.keyField = QStringLiteral("Sk");
        d.columns = {{QString(), QStringLiteral("*"), false, {}},
                     column("Sk", QStringLiteral("Код кошт."), true),
                     column("Nsk", QStringLiteral("Назва"), true)};
        d.toolbar = {{C::Add, QStringLiteral("Додати"), {}},
                     {C::Delete, QStringLiteral("Вилучити"), {}},
                     {C::Help, QStringLiteral("Допомога"), {}}};
        d.contextMenu = {{C::Add, QStringLiteral("Додати запис"), QStringLiteral("Ins")},
                         {C::Delete, QStringLiteral("Вилучити запис"), QStringLiteral("Ctrl+Del")}};
        d.grid = &FundCodesGrid();
        return d;
    }();
    return d;
}

const DictionaryDescription& Banks()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmBNK");
        d.caption = QStringLiteral("Довідник банків");
        d.rows = []() -> MemTable& { return dm().dxMemR_ZPB; };
        d.keyField = QStringLiteral("Mfo");
        d.columns = {column("Mfo", QStringLiteral("МФО"), true), column("Naz", QStringLiteral("Назва банку"), true),
                     column("Ncks", QStringLiteral("Ncks"), true)};
        d.sortField = QStringLiteral("Mfo");
        // New banks come through the add dialog; the grid only changes rows
        // and deletes none, so its two menu commands do nothing.
        d.toolbar = {{C::Add, QStringLiteral("Додати"), {}}, {C::Help, QStringLiteral("Допомога"), {}}};
        d.contextMenu = {{C::Nothing, QStringLiteral("Додати запис"), QStringLiteral("Ins")},
                         {C::Nothing, QStringLiteral("Вилучити запис"), QStringLiteral("Ctrl+Del")}};
        d.grid = &BanksGrid();
        d.editItem = [](MemTable& copy, int mode) { EditBankItem(copy, mode); };
        return d;
    }();
    return d;
}

const DictionaryDescription& FinancingCodes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKLFIN");
        d.caption = QStringLiteral("Класифікація фінансування (КФБЗ)");
        d.rows = []() -> MemTable& { return dm().dxMemR_KFB; };
        d.keyField = QStringLiteral("Kfb");
        d.columns = {column("Kfb", QStringLiteral("КФБ")), column("Namek", QStringLiteral("Коротка назва")),
                     column("TIP", QStringLiteral("Вид фінансуваня"))};
        d.sortField = QStringLiteral("Kfb");
        return d;
    }();
    return d;
}

const DictionaryDescription& RevenueCodes()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmKKD");
        d.caption = QStringLiteral("Класифікація ДОХОДІВ (ККД)");
        d.rows = []() -> MemTable& { return dm().tbKKDAll; };
        d.keyField = QStringLiteral("Kfk");
        d.columns = {column("Kfk", QStringLiteral("ККД")), column("SIM1", QStringLiteral("Символ")),
                     column("Namek", QStringLiteral("Коротка назва доходів"))};
        return d;
    }();
    return d;
}

const DictionaryDescription& FinanceMinistryBudgets()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmBudMFn");
        d.caption = QStringLiteral("Довідник бюджетів МФУ");
        d.rows = []() -> MemTable& { return dm().tbBudMF; };
        d.keyField = QStringLiteral("mf");
        d.columns = {column("mf", QStringLiteral("Код бюджету")), column("Namek", QStringLiteral("Назва бюджету"))};
        d.sortField = QStringLiteral("mf");
        return d;
    }();
    return d;
}

const DictionaryDescription& RegionalDepartments()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmUor");
        d.caption = QStringLiteral("Довідник ГУОРУ");
        d.rows = []() -> MemTable& { return dm().dxMemR_Uor; };
        d.keyField = QStringLiteral("Uor");
        d.columns = {{QStringLiteral("Uor"), QStringLiteral("Код ГУОРУ"), false, Qt::AlignHCenter},
                     column("Namek", QStringLiteral("Назва ГУОРУ")), column("kokpo", QStringLiteral("ЄДРПОУ"))};
        return d;
    }();
    return d;
}

const DictionaryDescription& DistrictDepartments()
{
    static const DictionaryDescription d = [] {
        DictionaryDescription d;
        d.windowClass = QStringLiteral("TfrmVor");
        d.caption = QStringLiteral("Довідник УОР");
        d.rows = []() -> MemTable& { return dm().dxMemR_Vor; };
        d.keyField = QStringLiteral("Vor");
        d.columns = {column("Uor", QStringLiteral("Код ГУОРУ")), column("Vor", QStringLiteral("Код УОР")),
                     column("Namek", QStringLiteral("Назва УОР")), column("kokpo", QStringLiteral("ЄДРПОУ"))};
        return d;
    }();
    return d;
}
