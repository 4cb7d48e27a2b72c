#include "commitments/CommitmentHead.h"

#include "commitments/CommitmentRegister.h"
#include "core/settings/ProgramValues.h"
#include "db/MemTable.h"
#include "documents/CommitmentSums.h"
#include "documents/DocumentSources.h"

QDate FillNewHead(CommitmentFields& f, const CommitmentRegister& documents, CommitmentTable table,
                  const QString& otherCodeField, const QDate& today)
{
    const DocumentSources& sources = documents.sources();
    RewindCodeTables(sources);
    f.aAccount = documents.account();
    const QDate day = documents.periodIsDay() ? documents.startDate() : today;
    f.baseDate = f.dateDoc = day;
    f.baseNum = QString::number(RegisterNumberFor(sources.database, table, f.baseDate, f.aAccount));
    f.aName = Program().NameR;
    f.aCode = Program().EDRPOU;
    const BudgetDefaults budget = BudgetDefaultsOfChosenBudget(sources);
    f.budget = budget.budget;
    f.kvk = budget.kvk;
    f.kpol = budget.kpol;
    ProgrammeCodesOfAccount(sources, f.aAccount, f.codes, otherCodeField);
    return day;
}

void FillHeadFromRow(const DocumentSources& sources, CommitmentFields& f, const MemTable& row)
{
    auto value = [&](const char* field) { return row.fieldValue(QString::fromLatin1(field)); };
    auto text = [&](const char* field) { return value(field).toString().trimmed(); };

    PositionCodeTables(sources, value("KEKV"), value("KPK"), value("KFK"));
    f.baseNum = QString::number(value("NREE").toInt());
    f.aName = Program().NameR;
    f.baseDate = value("DATER").toDate();
    f.dateDoc = value("DATEDOC").toDate();
    f.nDoc = text("NDOC");
    f.np = CodeText(value("NP"));
    f.aAccount = text("RRAX");
    f.aCode = text("EDRPOUR");
    f.amount = Money::fromVariant(value("S"));
    f.kekv = CodeText(value("KEKV"));
    f.cS1 = Money::fromVariant(value("SO"));
    f.budget = text("BUDGET");
    f.kvk = CodeText(value("KVK"));
    f.kpol = CodeText(value("KPOL"));
    if (!ProgrammeCodesOfAccount(sources, f.aAccount, f.codes, QStringLiteral("0"))) {
        f.codes.kpk = CodeText(value("KPK"));
        f.codes.kfk = CodeText(value("KFK"));
    }
}

bool HeadKeysUnchanged(const MemTable& buffer, const CommitmentFields& f)
{
    return buffer.fieldValue(u"DATER").toDate().toString(QStringLiteral("yyyyMMdd"))
               == f.baseDate.toString(QStringLiteral("yyyyMMdd"))
           && buffer.fieldValue(u"KEKV").toInt() == f.kekv.trimmed().toInt()
           && buffer.fieldValue(u"NDOC").toString().trimmed() == f.nDoc.trimmed()
           && buffer.fieldValue(u"DATEDOC").toDate() == f.dateDoc;
}

void WriteHead(const DocumentSources& sources, MemTable& buffer, const CommitmentFields& f, int registerFund)
{
    const StoredCodes codes = StoredCodesOf(f.kvk, f.codes, f.budget);
    buffer.setFieldValue(u"DATER", f.baseDate);
    buffer.setFieldValue(u"NREE", f.baseNum.trimmed().toInt());
    buffer.setFieldValue(u"RRAX", f.aAccount.trimmed());
    buffer.setFieldValue(u"EDRPOUR", f.aCode.trimmed());
    buffer.setFieldValue(u"NAMER", f.aName);
    buffer.setFieldValue(u"SK", PayerFund(sources, f.aAccount, registerFund));
    buffer.setFieldValue(u"KPOL", f.kpol.trimmed().toInt());
    buffer.setFieldValue(u"KVK", codes.kvk);
    buffer.setFieldValue(u"KPK", codes.kpk);
    buffer.setFieldValue(u"KFK", codes.kfk);
    buffer.setFieldValue(u"BUDGET", codes.budget);
    buffer.setFieldValue(u"NDOC", f.nDoc.trimmed());
    buffer.setFieldValue(u"DATEDOC", f.dateDoc);
    buffer.setFieldValue(u"KEKV", f.kekv.trimmed().toInt());
    buffer.setFieldValue(u"S", f.amount.toVariant());
    buffer.setFieldValue(u"SO", f.cS1.toVariant());
}

FieldLabels HeadLabels(std::initializer_list<std::pair<QString, QString>> more)
{
    FieldLabels labels{{QStringLiteral("NAMER"), QStringLiteral("Назва")},
                       {QStringLiteral("NDOC"), QStringLiteral("Номер документа")}};
    for (const auto& [column, caption] : more)
        labels.add(column, caption);
    return labels;
}
