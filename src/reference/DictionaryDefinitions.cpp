#include "reference/DictionaryDefinitions.h"

#include "core/messages/Messages.h"
#include "core/registers/StoredRows.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "reference/DictionaryRowGone.h"
#include "reference/ReferenceCopies.h"

namespace {

ItemField code(const QString& name, const QString& label, const QString& memField, const QString& param)
{
    return {name, label, 7, true, memField, param, false};
}

ItemField text(const QString& name, const QString& label, int length, const QString& memField, const QString& param)
{
    return {name, label, length, false, memField, param, true};
}

const QString kNoCode = QStringLiteral("Не вказано код функції !");
const QString kProgrammeExists = QStringLiteral("Програму раніше вже внесено в довідник !");
const QString kProgrammeAdded = QStringLiteral("Програму внесено в довідник!");
const QString kProgrammeChanged = QStringLiteral("Зміни в дані про програму внесено!");
const QString kNoProgrammeName = QStringLiteral("Не задано коротку назву програми !");
const QString kBankExists = QStringLiteral("Банк раніше вже внесено в довідник !");

}  // namespace

const ItemDialogDefinition& FunctionalCodeDialog()
{
    static const ItemDialogDefinition definition{
        QStringLiteral("TfrmItemsAddKfk"),
        QStringLiteral("Функції"),
        QStringLiteral("Введення КФК розпорядника коштів"),
        {code(QStringLiteral("kfk"), QStringLiteral("КФК"), QStringLiteral("Kfk"), QStringLiteral("KFK")),
         text(QStringLiteral("Namek"), QStringLiteral("Коротка назва"), 50, QStringLiteral("Namek"),
              QStringLiteral("NAMEK")),
         text(QStringLiteral("Namep"), QStringLiteral("Повна назва "), 254, QStringLiteral("Namep"),
              QStringLiteral("NAMEP")),
         text(QStringLiteral("Prim"), QStringLiteral("Примітка"), 50, QStringLiteral("Prim"), QStringLiteral("PRIM"))},
        QStringLiteral("kfk"),
        5,
        QStringLiteral("Не повністю заданий код функції!"),
        {{QStringLiteral("kfk"), kNoCode},
         {QStringLiteral("Namek"), QStringLiteral("Не задано коротку назву функції !")}},
        QStringLiteral("Kfk"),
        QStringLiteral("KfkS"),
        QStringLiteral("INSERT INTO \"Klvid.dbf\" (KFK, NAMEK, NAMEP, PRIM)\n"
                       "VALUES (:KFK, :NAMEK, :NAMEP, :PRIM)"),
        QStringLiteral("UPDATE \"Klvid.dbf\"\nSET\nKFK=:KFK, NAMEK=:NAMEK,\nNAMEP=:NAMEP, PRIM=:PRIM\nWHERE Kfk=:KfkS"),
        QStringLiteral("Функцію раніше вже внесено в довідник !"),
        QStringLiteral("Функцію внесено в довідник!"),
        QStringLiteral("Зміни в дані про функцію внесено!"),
    };
    return definition;
}

const ItemDialogDefinition& StateProgrammeDialog()
{
    static const ItemDialogDefinition definition{
        QStringLiteral("TfrmItemsAddKpk"),
        QStringLiteral("Програми"),
        QString(),
        {code(QStringLiteral("Kpk"), QStringLiteral("Код програми"), QStringLiteral("Kpk"), QStringLiteral("KPK")),
         code(QStringLiteral("kfk"), QStringLiteral("КФК"), QStringLiteral("Kfk"), QStringLiteral("KFK")),
         text(QStringLiteral("Namek"), QStringLiteral("Кортка назва"), 50, QStringLiteral("Namek"),
              QStringLiteral("NAMEK")),
         text(QStringLiteral("Namep"), QStringLiteral("Повна назва "), 254, QStringLiteral("Namep"),
              QStringLiteral("NAMEP")),
         text(QStringLiteral("Prim"), QStringLiteral("Примітка"), 50, QStringLiteral("Prim"), QStringLiteral("PRIM"))},
        QStringLiteral("Kpk"),
        6,
        QStringLiteral("Не повністю заданий код програми!"),
        {{QStringLiteral("Kpk"), QStringLiteral("Не вказано код програми !")},
         {QStringLiteral("kfk"), kNoCode},
         {QStringLiteral("Namek"), kNoProgrammeName}},
        QStringLiteral("Kpk"),
        QStringLiteral("KpkS"),
        QStringLiteral("INSERT INTO \"Pklvid.dbf\" (KPK, KFK, NAMEK, NAMEP, PRIM)\n"
                       "VALUES (:KPK, :KFK, :NAMEK, :NAMEP, :PRIM)"),
        QStringLiteral("UPDATE \"Pklvid.dbf\"\nSET\nKPK=:KPK, KFK=:KFK, NAMEK=:NAMEK,\nNAMEP=:NAMEP, PRIM=:PRIM\n"
                       "WHERE KPK=:KpkS"),
        kProgrammeExists,
        kProgrammeAdded,
        kProgrammeChanged,
    };
    return definition;
}

const ItemDialogDefinition& LocalProgrammeDialog()
{
    // The code is composed by the dialog (departmental code, executor,
    // typical programme) into the panel cxkpk; the executor and the typical
    // code are checked, not written.
    static const ItemDialogDefinition definition{
        QStringLiteral("TfrmItemsAddKpkMb"),
        QStringLiteral("Програмна класифікація (місцеві бюджети)"),
        QStringLiteral("Введення даних про програмну класифікацію видатків та кредитування для розпорядника коштів "
                       "місцевих бюджетів (ПКВКМБ) "),
        {{QStringLiteral("cxVv"),
          QStringLiteral("Відповідальний виконавець в системі гол. розп."),
          1,
          true,
          {},
          {},
          false},
         {QStringLiteral("cxTKpk"), QStringLiteral("Код типової програмної класиф."), 7, true, {}, {}, false},
         {QStringLiteral("cxkpk"), QStringLiteral("Код програмної класиф. (7-значний)"), 7, true, QStringLiteral("Kpk"),
          QStringLiteral("KPK"), false},
         text(QStringLiteral("Namek"), QStringLiteral("Коротка назва бюджетної програми"), 50, QStringLiteral("Namek"),
              QStringLiteral("NAMEK")),
         text(QStringLiteral("Namep"), QStringLiteral("Повна назва бюджетної програми"), 254, QStringLiteral("Namep"),
              QStringLiteral("NAMEP")),
         text(QStringLiteral("Prim"), QStringLiteral("Примітка"), 50, QStringLiteral("Prim"), QStringLiteral("PRIM"))},
        QStringLiteral("cxkpk"),
        0,
        QString(),
        {{QStringLiteral("cxVv"), QStringLiteral("Не вказано код відповідального виконавця в системі гол. розп. !")},
         {QStringLiteral("cxTKpk"), QStringLiteral("Не вказано код типової програмної класифікації !")},
         {QStringLiteral("Namek"), kNoProgrammeName},
         {QStringLiteral("Namep"), QStringLiteral("Не задано повну назву програми !")}},
        QStringLiteral("Kpk"),
        QStringLiteral("KpkS"),
        QStringLiteral("INSERT INTO \"PklvidMb.dbf\" (KPK, KTKV, NAMEK, NAMEP, PRIM)\n"
                       "VALUES (:KPK, 0, :NAMEK, :NAMEP, :PRIM)"),
        QStringLiteral(
            "UPDATE \"PklvidMb.dbf\"\nSET\nKPK=:KPK, NAMEK=:NAMEK,\nNAMEP=:NAMEP, PRIM=:PRIM\nWHERE Kpk=:KpkS"),
        kProgrammeExists,
        kProgrammeAdded,
        kProgrammeChanged,
    };
    return definition;
}

const ItemDialogDefinition& EconomicCodeDialog()
{
    static const ItemDialogDefinition definition{
        QStringLiteral("TfrmItemsAddkekv"),
        QStringLiteral("Економічна класифікація (КЕКВ)"),
        QString(),
        {code(QStringLiteral("kekv"), QStringLiteral("КЕКВ"), QStringLiteral("Kekv"), QStringLiteral("KEKV")),
         text(QStringLiteral("Namek"), QStringLiteral("Кортка назва"), 50, QStringLiteral("Namek"),
              QStringLiteral("NAMEK")),
         text(QStringLiteral("Namep"), QStringLiteral("Повна назва "), 254, QStringLiteral("Na"), QStringLiteral("NA")),
         text(QStringLiteral("Prim"), QStringLiteral("Примітка"), 50, QStringLiteral("Prim"), QStringLiteral("PRIM"))},
        QStringLiteral("kekv"),
        4,
        QStringLiteral("Не повністю заданий код КЕКВ!"),
        {{QStringLiteral("kekv"), QStringLiteral("Не вказано код економічної класифікації !")},
         {QStringLiteral("Namek"), QStringLiteral("Не задано коротку назву КЕКВ !")}},
        QStringLiteral("Kekv"),
        QStringLiteral("KekvS"),
        QStringLiteral("INSERT INTO \"Klstt.dbf\" (KEKV, NAMEK, NA, PRIM)\nVALUES (:KEKV, :NAMEK, :NA, :PRIM)"),
        QStringLiteral("UPDATE \"Klstt.dbf\"\nSET\nKEKV=:KEKV, NAMEK=:NAMEK,\nNA=:NA, PRIM=:PRIM\nWHERE Kekv=:KekvS"),
        QStringLiteral("КЕКВ раніше вже внесено в довідник !"),
        QStringLiteral("КЕКВ внесено в довідник!"),
        QStringLiteral("Зміни в дані про КЕКВ внесено!"),
    };
    return definition;
}

const ItemDialogDefinition& LocalDepartmentDialog()
{
    static const ItemDialogDefinition definition{
        QStringLiteral("TfrmItemsAddKvkMb"),
        QStringLiteral("Відомство (МБ)"),
        QString(),
        {code(QStringLiteral("kvk"), QStringLiteral("КВК"), QStringLiteral("Kvk"), QStringLiteral("KVK")),
         text(QStringLiteral("Namek"), QStringLiteral("Коротка назва"), 50, QStringLiteral("Namek"),
              QStringLiteral("NAMEK")),
         text(QStringLiteral("Namep"), QStringLiteral("Повна назва "), 254, QStringLiteral("Namep"),
              QStringLiteral("NAMEP"))},
        QStringLiteral("kvk"),
        0,
        QString(),
        {{QStringLiteral("kvk"), QStringLiteral("Не вказано код відомства !")},
         {QStringLiteral("Namek"), QStringLiteral("Не задано коротку назву відомства !")}},
        QStringLiteral("Kvk"),
        QStringLiteral("KvkS"),
        QStringLiteral("INSERT INTO \"Kvk_Mb.dbf\" (KVK, NAMEK, NAMEP)\nVALUES (:KVK, :NAMEK, :NAMEP)"),
        QStringLiteral("UPDATE \"Kvk_Mb.dbf\"\nSET\nKVK=:KVK, NAMEK=:NAMEK,\nNAMEP=:NAMEP\nWHERE Kvk=:KvkS"),
        QStringLiteral("КВК раніше вже внесено в довідник !"),
        QStringLiteral("Відомство внесено в довідник!"),
        QStringLiteral("Зміни в дані про відомство внесено!"),
    };
    return definition;
}

const ItemDialogDefinition& BankDialog()
{
    static const ItemDialogDefinition definition{
        QStringLiteral("TfrmItemsAddBnk"),
        QStringLiteral("Банки"),
        QString(),
        {{QStringLiteral("Mfo"), QStringLiteral("МФО"), 10, true, QStringLiteral("Mfo"), QStringLiteral("Mfo"), false},
         text(QStringLiteral("Naz"), QStringLiteral("Назва банку"), 50, QStringLiteral("Naz"), QStringLiteral("Naz")),
         text(QStringLiteral("Ncks"), QStringLiteral("Ncks"), 4, QStringLiteral("Ncks"), QStringLiteral("Ncks"))},
        QStringLiteral("Mfo"),
        0,
        QString(),
        {{QStringLiteral("Mfo"), QStringLiteral("Не вказано МФО !")},
         {QStringLiteral("Naz"), QStringLiteral("Не вказано назву банку !")}},
        QStringLiteral("Mfo"),
        QStringLiteral("MfoS"),
        QStringLiteral("INSERT INTO \"Bnk.dbf\" (Mfo, Naz, Ncks)\nVALUES (:Mfo, :Naz, :Ncks)"),
        QString(),
        kBankExists,
        QStringLiteral("Банк внесено в довідник!"),
        QString(),
    };
    return definition;
}

const GridDictionaryDefinition& FundCodesGrid()
{
    static const GridDictionaryDefinition definition = [] {
        const QString noCode = QStringLiteral("Не вказано код коштів!");
        const QString noName = QStringLiteral("Не вказано назву фонду!");
        GridDictionaryDefinition s;
        s.keyField = QStringLiteral("Sk");
        s.name = QStringLiteral("Фонди");
        s.keyParamS = QStringLiteral("SkS");
        s.stateField = QStringLiteral("Tag");
        s.recordField = QStringLiteral("RECNO");
        s.keysDistinct = true;
        s.columns = {{QStringLiteral("Sk"), NonZeroCheck(noCode), false},
                     {QStringLiteral("Nsk"), TextCheck(noName), true}};
        s.recordChecks = {{QStringLiteral("Sk"), NonZeroCheck(noCode)}, {QStringLiteral("Nsk"), TextCheck(noName)}};
        s.blankRow = {{QStringLiteral("Sk"), 0}, {QStringLiteral("Nsk"), QString()}};
        s.insertSql = QStringLiteral("INSERT INTO \"Rsk.dbf\" (SK, NSK, Tag)\nVALUES (:Sk, :Nsk, :Tag)");
        s.updateLines = {
            QStringLiteral("UPDATE \"Rsk.dbf\""),      QString(), QStringLiteral("SET"), QString(), QString(),
            QStringLiteral("WHERE Sk=:SkS and Tag =0")};
        s.stateSql = QStringLiteral("UPDATE \"Rsk.dbf\"\nSET TAG=:TAG\nWHERE Sk=:Sk");
        s.deleteSql = QStringLiteral("DELETE FROM \"Rsk.dbf\"\n WHERE Sk=:Sk");
        s.duplicateMessage = QStringLiteral("Фонд раніше вже внесено в довідник !");
        s.addedMessage = QStringLiteral("Фонд внесено в довідник !");
        s.deleteQuestion = QStringLiteral("Ви бажаєте вилучити запис \n з довідника ?");
        return s;
    }();
    return definition;
}

const GridDictionaryDefinition& BanksGrid()
{
    static const GridDictionaryDefinition definition = [] {
        GridDictionaryDefinition s;
        s.keyField = QStringLiteral("Mfo");
        s.name = QStringLiteral("Банки");
        s.keyParamS = QStringLiteral("MfoS");
        s.recordField = QStringLiteral("RECNO");
        s.keysDistinct = true;
        s.columns = {{QStringLiteral("Mfo"), EmptyCheck(QStringLiteral("Не вказано МФО !")), false},
                     {QStringLiteral("Naz"), TextCheck(QStringLiteral("Не вказано назву банку!")), false},
                     {QStringLiteral("Ncks"), TextCheck(QStringLiteral("Не вказано Ncks !")), false}};
        s.updateLines = {QStringLiteral("UPDATE \"Bnk.dbf\""), QString(), QStringLiteral("SET"), QString(), QString(),
                         QStringLiteral("WHERE Mfo=:MfoS")};
        s.duplicateMessage = kBankExists;
        return s;
    }();
    return definition;
}

bool DeleteLocalProgramme(MemTable& copy, SqlConnection& connection)
{
    if (copy.currentRow() < 0 || copy.fieldIndex(QStringLiteral("Kpk")) < 0)
        return false;
    const qlonglong kpk = copy.fieldValue(QStringLiteral("Kpk")).toLongLong();
    if (kpk == 0)
        return false;
    try {
        // The row goes only as the user saw it: a column another program
        // stored since, or a row it deleted or renumbered, answers to
        // nothing, and the copy keeps the row. Its record alone goes, not
        // another row holding the same code and values.
        QVariantMap parameters{{QStringLiteral("KPK"), kpk}};
        QStringList conditions{QStringLiteral("KPK=:KPK")};
        for (const QString& condition :
             {RecordCondition(copy, copy.currentRow(), parameters),
              StoredRows::rowUnchangedSinceStored(connection, QStringLiteral("PklvidMb.dbf"), copy, copy.currentRow(),
                                                  {QStringLiteral("Kpk")}, parameters)}) {
            if (!condition.isEmpty())
                conditions << condition;
        }
        if (connection.execute(QStringLiteral("DELETE FROM \"PklvidMb.dbf\"\n WHERE ")
                                   + conditions.join(QStringLiteral("\nAND ")),
                               parameters)
            == 0)
            throw DictionaryRowGone();
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Запис не вилучено:\n") + e.message());
        return false;
    }
    copy.deleteCurrent();
    return true;
}
