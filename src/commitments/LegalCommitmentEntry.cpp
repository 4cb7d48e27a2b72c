#include "commitments/LegalCommitmentEntry.h"

#include "commitments/CommitmentBuffer.h"
#include "commitments/CommitmentNumbering.h"
#include "commitments/CommitmentRegister.h"
#include "commitments/CommitmentSums.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/TextRoutines.h"
#include "core/data/Tdm.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

LegalCommitmentEntry::LegalCommitmentEntry(CommitmentRegister& documents, MemTable& buffer)
    : m_register(documents), m_buffer(buffer)
{
}

bool LegalCommitmentEntry::open(int mode)
{
    Program().EditMode = mode;
    m_adding = mode == 1;
    m_fields = LegalCommitmentFields();
    m_fields.operDate = QDate::currentDate();
    if (!m_adding) {
        fillFromRow();
        return true;
    }
    try {
        fillNew();
    } catch (const DbfError&) {
        ShowQueryFailure();
        return false;
    }
    return true;
}

void LegalCommitmentEntry::fillFromRow()
{
    const MemTable& row = m_buffer;
    auto value = [&](const char* field) { return row.fieldValue(QString::fromLatin1(field)); };
    auto text = [&](const char* field) { return value(field).toString().trimmed(); };
    LegalCommitmentFields& f = m_fields;

    PositionCodeTables(value("KEKV"), value("KPK"), value("KFK"));
    try {
        f.balance = LegalCommitmentBalance(text("RRAX"), value("KEKV").toInt(), text("NDOC"));
    } catch (const DbfError&) {
        ShowQueryFailure();
    }
    f.baseNum = QString::number(value("NREE").toInt());
    f.aName = Program().NameR;
    f.baseDate = value("DATER").toDate();
    f.dateDoc = value("DATEDOC").toDate();
    f.nDoc = text("NDOC");
    f.np = CodeText(value("NP"));
    f.aAccount = text("RRAX");
    f.aCode = text("EDRPOUR");
    f.amount = MoneyOf(value("S"));
    f.kekv = CodeText(value("KEKV"));
    f.cS1 = MoneyOf(value("SO"));
    if (!ProgrammeCodesOfAccount(f.aAccount, f.codes, QStringLiteral("0"))) {
        f.codes.kpk = CodeText(value("KPK"));
        f.codes.kfk = CodeText(value("KFK"));
    }
    f.budget = text("BUDGET");
    f.kvk = CodeText(value("KVK"));
    f.kpol = CodeText(value("KPOL"));
    f.datePoch = value("DATEPOCH").toDate();
    f.dateTerm = value("DATETERM").toDate();
    // Kept as stored: the other terms and the procurement code may carry
    // blanks that matter to their readers.
    f.note = value("NOTE").toString();
    f.ozntn = value("OZNTN").toString();
}

void LegalCommitmentEntry::fillNew()
{
    LegalCommitmentFields& f = m_fields;
    RewindCodeTables();
    f.aAccount = m_register.account();
    const QDate day = m_register.periodIsDay() ? m_register.startDate() : QDate::currentDate();
    f.baseDate = f.dateDoc = f.datePoch = day;
    f.dateTerm = LastDayOfMonth(day);
    f.baseNum = QString::number(RegisterNumberFor(CommitmentTable::Legal, f.baseDate, f.aAccount));
    f.aName = Program().NameR;
    f.aCode = Program().EDRPOU;
    const BudgetDefaults budget = BudgetDefaultsOfChosenBudget();
    f.budget = budget.budget;
    f.kvk = budget.kvk;
    f.kpol = budget.kpol;
    ProgrammeCodesOfAccount(f.aAccount, f.codes, QString());
}

FocusRequest<LegalField> LegalCommitmentEntry::kekvLeft()
{
    LegalCommitmentFields& f = m_fields;
    f.kekv = f.kekv.trimmed();
    const MemTable& codes = dm().dxMemR_ZPK;
    bool isNumber = false;
    const int kekv = f.kekv.toInt(&isNumber);
    if (!isNumber || codes.fieldIndex(u"KEKV") < 0 || codes.find({QStringLiteral("KEKV")}, {kekv}) < 0) {
        ShowError(QStringLiteral("Невірний код КЕКВ"));
        return LegalField::Kekv;
    }
    return std::nullopt;
}

FocusRequest<LegalField> LegalCommitmentEntry::nDocLeft()
{
    LegalCommitmentFields& f = m_fields;
    f.nDoc = f.nDoc.trimmed();
    if (f.nDoc.isEmpty()) {
        ShowError(QStringLiteral("Не задано номер документу !"));
        return LegalField::nDoc;
    }
    if (f.nDoc.size() > 16) {
        ShowError(QStringLiteral("Довжина номера зобов\"язання не може перевищувати 16 символів."));
        return LegalField::nDoc;
    }
    return std::nullopt;
}

FocusRequest<LegalField> LegalCommitmentEntry::amountLeft()
{
    if (m_fields.amount.isZero()) {
        ShowError(QStringLiteral("Відсутня сума!"));
        return LegalField::Amount;
    }
    return std::nullopt;
}

FocusRequest<LegalField> LegalCommitmentEntry::prepaymentLeft()
{
    const LegalCommitmentFields& f = m_fields;
    if (f.cS1 > f.amount && f.amount > Money()) {
        ShowError(QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"));
        return LegalField::cS1;
    }
    return std::nullopt;
}

bool LegalCommitmentEntry::keyFieldsUnchanged() const
{
    const LegalCommitmentFields& f = m_fields;
    return m_buffer.fieldValue(u"DATER").toDate().toString(QStringLiteral("yyyyMMdd"))
               == f.baseDate.toString(QStringLiteral("yyyyMMdd"))
           && m_buffer.fieldValue(u"KEKV").toInt() == f.kekv.trimmed().toInt()
           && m_buffer.fieldValue(u"NDOC").toString().trimmed() == f.nDoc.trimmed()
           && m_buffer.fieldValue(u"DATEDOC").toDate() == f.dateDoc;
}

bool LegalCommitmentEntry::isDuplicate() const
{
    const LegalCommitmentFields& f = m_fields;
    SqlQuery query(dm().ADOConnection2,
                   QStringLiteral("SELECT NP FROM \"URZB.dbf\"\n"
                                  "WHERE OP <> 3 AND DATER = :DATER AND RRAX = :RRAX AND KEKV = :KEKV "
                                  "AND NDOC = :NDOC AND DATEDOC = :DATEDOC"));
    query.setParameter(QStringLiteral("DATER"), f.baseDate);
    query.setParameter(QStringLiteral("RRAX"), f.aAccount.trimmed());
    query.setParameter(QStringLiteral("KEKV"), f.kekv.trimmed().toInt());
    query.setParameter(QStringLiteral("NDOC"), f.nDoc.trimmed());
    query.setParameter(QStringLiteral("DATEDOC"), f.dateDoc);
    query.open();
    return !query.isEmpty();
}

SaveResult<LegalField> LegalCommitmentEntry::save()
{
    const LegalCommitmentFields& f = m_fields;
    auto refuse = [](const QString& message, FocusRequest<LegalField> focus = std::nullopt) {
        ShowError(message);
        return SaveResult<LegalField>{false, focus};
    };
    const QString vidB = Program().VidB;
    const bool byFunction = vidB == QStringLiteral("ТКВМБ");
    const bool byProgramme = vidB == QStringLiteral("ДБ") || vidB == QStringLiteral("ПКВМБ");

    if (isBlank(f.aAccount))
        return refuse(QStringLiteral("Не вказано рахунок платника!"));
    if (isBlank(f.nDoc))
        return refuse(QStringLiteral("Не задано номер документу !"));
    if (isBlank(f.aCode))
        return refuse(QStringLiteral("Не вказано ідентифікаційний код платника!\nзаповніть налаштування програми"));
    if (isBlank(f.aName))
        return refuse(QStringLiteral("Не вказано назву платника\nзаповніть налаштування програми"));
    if (isBlank(f.codes.kpk) && byProgramme)
        return refuse(QStringLiteral("Не вказано код програмної класифікації!"));
    if (isBlank(f.codes.kfk) && byFunction)
        return refuse(QStringLiteral("Не вказано код функціональної класифікації!"));
    if (isBlank(f.kekv))
        return refuse(QStringLiteral("Не вказано код економічної класифікації видатків!"));
    if (f.amount.isZero())
        return refuse(QStringLiteral("Відсутня сума!"), LegalField::Amount);
    if (f.cS1 > f.amount && f.amount > Money())
        return refuse(QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"),
                      LegalField::cS1);
    if (f.amount > Money() && !(!m_adding && keyFieldsUnchanged())) {
        bool duplicate = false;
        try {
            duplicate = isDuplicate();
        } catch (const std::exception& e) {
            ShowError(FailureText(e));
            return {};
        }
        if (duplicate) {
            return refuse(QStringLiteral("У реєстрі від %1 присутній документ за № %2 від %3 з реквізитами: "
                                         "рахунок - %4, КЕКВ - %5 !")
                              .arg(shortDate(f.baseDate).trimmed(), f.nDoc.trimmed(), shortDate(f.dateDoc),
                                   f.aAccount.trimmed(), f.kekv.trimmed()));
        }
    }
    // A functional code longer than the column means the payer account
    // belongs to another kind of budget; nothing is written.
    if (byFunction && f.codes.kfk.trimmed().size() > 6)
        return refuse(QStringLiteral("Параметри рахунка не відповідають виду!"));

    BufferRowSave row(m_buffer);
    bool saved = false;
    try {
        QDate oldDater;
        if (m_adding) {
            row.append();
            m_buffer.setFieldValue(u"OP", 2);
        } else {
            oldDater = m_buffer.fieldValue(u"DATER").toDate();
            row.edit();
            m_buffer.setFieldValue(u"OP", 1);
        }
        writeRow(m_buffer);
        row.post();
        saved = m_register.saveLegalCommitment(oldDater);
    } catch (const std::exception& e) {
        ShowError(FailureText(e));
    }
    if (!saved) {
        row.rollback();
        return {};
    }
    if (m_adding)
        clear();
    return {true, std::nullopt};
}

void LegalCommitmentEntry::writeRow(MemTable& buffer) const
{
    const LegalCommitmentFields& f = m_fields;
    const StoredCodes codes = StoredCodesOf(f.kvk, f.codes, f.budget);
    buffer.setFieldValue(u"DATER", f.baseDate);
    buffer.setFieldValue(u"RRAX", f.aAccount.trimmed());
    buffer.setFieldValue(u"EDRPOUR", f.aCode.trimmed());
    buffer.setFieldValue(u"NAMER", f.aName);
    buffer.setFieldValue(u"SK", PayerFund(f.aAccount, m_register.fund()));
    buffer.setFieldValue(u"KPOL", f.kpol.trimmed().toInt());
    buffer.setFieldValue(u"KVK", codes.kvk);
    buffer.setFieldValue(u"KPK", codes.kpk);
    buffer.setFieldValue(u"KFK", codes.kfk);
    buffer.setFieldValue(u"BUDGET", codes.budget);
    buffer.setFieldValue(u"NDOC", f.nDoc.trimmed());
    buffer.setFieldValue(u"DATEDOC", f.dateDoc);
    buffer.setFieldValue(u"KEKV", f.kekv.trimmed().toInt());
    buffer.setFieldValue(u"S", f.amount.toDouble());
    buffer.setFieldValue(u"SO", f.cS1.toDouble());
    buffer.setFieldValue(u"DATEPOCH", f.datePoch.isValid() ? QVariant(f.datePoch) : QVariant());
    buffer.setFieldValue(u"DATETERM", f.dateTerm.isValid() ? QVariant(f.dateTerm) : QVariant());
    buffer.setFieldValue(u"NOTE", f.note);
    buffer.setFieldValue(u"NREE", f.baseNum.trimmed().toInt());
    buffer.setFieldValue(u"OZNTN", isBlank(f.ozntn) ? QStringLiteral("00") : f.ozntn);
}

void LegalCommitmentEntry::clear()
{
    m_fields.nDoc.clear();
    m_fields.note.clear();
    m_fields.ozntn.clear();
    m_fields.amount = Money();
    m_fields.cS1 = Money();
}
