/*
 * Fills, checks and saves the fields of one legal commitment. open() must come first: it sets
 * whether a row is added or changed and loads m_fields from the buffer's current row or with
 * starting values. The field exits then check single values as the user moves on, and save() runs
 * its own checks over the whole set. The buffer is written only at the end of save(), when
 * SaveBufferRow is given writeRow() to fill the row and the register's save to store it.
 */
#include "commitments/LegalCommitmentEntry.h"

#include "commitments/CommitmentNumbering.h"
#include "commitments/CommitmentRegister.h"
#include "core/registers/BufferRowSave.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/tables/StoredText.h"
#include "core/values/TextRoutines.h"
#include "db/SqlQuery.h"
#include "documents/CommitmentSums.h"
#include "documents/DocumentSources.h"

LegalCommitmentEntry::LegalCommitmentEntry(CommitmentRegister& documents, MemTable& buffer)
    : m_register(documents), m_buffer(buffer)
{
}

bool LegalCommitmentEntry::open(EditMode mode, const QDate& today)
{
    m_adding = mode == EditMode::Add;
    // Drops what an earlier opening left behind. The operation date is set after this, or it would
    // be lost too.
    m_fields = LegalCommitmentFields();
    m_today = today;
    m_fields.operDate = today;
    if (!m_adding) {
        fillFromRow();
        return true;
    }
    try {
        fillNew();
    } catch (const std::exception& e) {
        // A new commitment without its starting values is not offered: open() returns false once
        // the failure has been shown.
        ShowQueryFailure(e);
        return false;
    }
    return true;
}

void LegalCommitmentEntry::fillFromRow()
{
    const MemTable& row = m_buffer;
    LegalCommitmentFields& f = m_fields;
    // Must come before the balance query, which takes the account, KEKV and number from the fields
    // filled here.
    FillHeadFromRow(m_register.sources(), f, row);
    try {
        f.balance = LegalCommitmentBalance(m_register.sources().database, f.aAccount, f.kekv.toInt(), f.nDoc);
    } catch (const std::exception& e) {
        // A failed balance query does not stop the opening. The balance keeps its initial value
        // and the remaining fields are still filled.
        ShowQueryFailure(e);
    }
    // An empty column gives an invalid QDate here, which writeRow() turns back into null, so a
    // blank date survives a change.
    f.datePoch = row.fieldValue(u"DATEPOCH").toDate();
    f.dateTerm = row.fieldValue(u"DATETERM").toDate();
    // Kept as stored: the other terms and the procurement code may carry
    // blanks that matter to their readers.
    f.note = row.fieldValue(u"NOTE").toString();
    f.ozntn = row.fieldValue(u"OZNTN").toString();
}

void LegalCommitmentEntry::fillNew()
{
    LegalCommitmentFields& f = m_fields;
    // Both dates follow the day returned here, so a new commitment starts and ends within the same
    // month.
    const QDate day = FillNewHead(f, m_register, CommitmentTable::Legal, QString(), m_today);
    f.datePoch = day;
    f.dateTerm = LastDayOfMonth(day);
}

FocusRequest<LegalField> LegalCommitmentEntry::kekvLeft()
{
    // The trimmed code is put back into the field, so the check and later readers see the same
    // text.
    m_fields.kekv = m_fields.kekv.trimmed();
    if (!KekvAccepted(m_register.sources().economicCodes, m_fields.kekv))
        return LegalField::Kekv;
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
    // The length is measured for the code page of the table, not as the number of characters in
    // the QString. A length of 16 is accepted, 17 is refused.
    if (StoredLength(f.nDoc, CommitmentTablePage(m_register.sources().database, CommitmentTable::Legal)) > 16) {
        ShowError(QStringLiteral("Довжина номера зобов\"язання не може перевищувати 16 символів."));
        return LegalField::nDoc;
    }
    return std::nullopt;
}

FocusRequest<LegalField> LegalCommitmentEntry::amountLeft()
{
    // Only zero is refused; a negative sum is accepted.
    if (m_fields.amount.isZero()) {
        ShowError(QStringLiteral("Відсутня сума!"));
        return LegalField::Amount;
    }
    return std::nullopt;
}

FocusRequest<LegalField> LegalCommitmentEntry::prepaymentLeft()
{
    const LegalCommitmentFields& f = m_fields;
    // Applies to positive sums only: 100.01 against 100.00 is refused, while 20.00 against -50.00
    // passes. save() uses the same condition.
    if (f.cS1 > f.amount && f.amount > Money()) {
        ShowError(QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"));
        return LegalField::cS1;
    }
    return std::nullopt;
}

// The query does not leave out the commitment being edited, so save() must skip it when the head
// keys are unchanged, or the stored row would be reported as its own duplicate. Rows with OP 3 do
// not count.
bool LegalCommitmentEntry::isDuplicate() const
{
    const LegalCommitmentFields& f = m_fields;
    SqlQuery query(m_register.sources().database,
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
    if (IsBlank(f.aAccount))
        return refuse(QStringLiteral("Не вказано рахунок платника!"));
    if (IsBlank(f.nDoc))
        return refuse(QStringLiteral("Не задано номер документу !"));
    if (IsBlank(f.aCode))
        return refuse(QStringLiteral("Не вказано ідентифікаційний код платника!\nзаповніть налаштування програми"));
    if (IsBlank(f.aName))
        return refuse(QStringLiteral("Не вказано назву платника\nзаповніть налаштування програми"));
    // An empty text means that no classification code is missing; otherwise it is the message to
    // show.
    if (const QString missing = MissingClassificationCode(f.codes); !missing.isEmpty())
        return refuse(missing);
    if (IsBlank(f.kekv))
        return refuse(QStringLiteral("Не вказано код економічної класифікації видатків!"));
    if (f.amount.isZero())
        return refuse(QStringLiteral("Відсутня сума!"), LegalField::Amount);
    if (f.cS1 > f.amount && f.amount > Money())
        return refuse(QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"),
                      LegalField::cS1);
    // A new commitment with a positive sum is checked in any case, a changed one only when its
    // head keys differ from the stored row. This must be decided while the buffer still holds the
    // old values.
    if (f.amount > Money() && !(!m_adding && HeadKeysUnchanged(m_buffer, f))) {
        bool duplicate = false;
        try {
            duplicate = isDuplicate();
        } catch (const std::exception& e) {
            ShowError(FailureText(e));
            // The failure has been shown, and the save stops because a duplicate could not be
            // ruled out.
            return {};
        }
        if (duplicate) {
            return refuse(QStringLiteral("У реєстрі від %1 присутній документ за № %2 від %3 з реквізитами: "
                                         "рахунок - %4, КЕКВ - %5 !")
                              .arg(ShortDate(f.baseDate).trimmed(), f.nDoc.trimmed(), ShortDate(f.dateDoc),
                                   f.aAccount.trimmed(), f.kekv.trimmed()));
        }
    }
    // A functional code longer than the column means the payer account
    // belongs to another kind of budget; nothing is written.
    if (ClassifiesByFunction() && f.codes.kfk.trimmed().size() > 6)
        return refuse(QStringLiteral("Параметри рахунка не відповідають виду!"));

    // A changed commitment is found under the register date it was stored with.
    const QDate oldDater = m_adding ? QDate() : m_buffer.fieldValue(u"DATER").toDate();
    const FieldLabels labels = HeadLabels({{QStringLiteral("NOTE"), QStringLiteral("Інші суттєві умови")},
                                           {QStringLiteral("OZNTN"), QStringLiteral("код закупівлі")}});
    const bool saved = SaveBufferRow(
        m_buffer, m_adding, CommitmentTablePage(m_register.sources().database, CommitmentTable::Legal),
        [this](MemTable& buffer) { writeRow(buffer); },
        [this, oldDater, &labels] { return m_register.saveLegalCommitment(m_buffer, oldDater, labels); }, {},
        QStringLiteral("OP"), labels);
    if (!saved)
        return {};
    // Only adding clears the fields for the next commitment; after a change they stay as saved. A
    // failed save returns earlier and keeps the input.
    if (m_adding)
        clear();
    return {true, std::nullopt};
}

void LegalCommitmentEntry::writeRow(MemTable& buffer) const
{
    const LegalCommitmentFields& f = m_fields;
    WriteHead(m_register.sources(), buffer, f, m_register.fund());
    buffer.setFieldValue(u"DATEPOCH", f.datePoch.isValid() ? QVariant(f.datePoch) : QVariant());
    buffer.setFieldValue(u"DATETERM", f.dateTerm.isValid() ? QVariant(f.dateTerm) : QVariant());
    buffer.setFieldValue(u"NOTE", f.note);
    // A blank procurement code is stored as "00", so opening the row again shows "00" in the
    // field. Other values are written as entered, with their blanks.
    buffer.setFieldValue(u"OZNTN", IsBlank(f.ozntn) ? QStringLiteral("00") : f.ozntn);
}

// The payer account, KEKV, classification codes and dates stay for the next commitment. With the
// number blank and the sum zero, save() refuses until both are entered.
void LegalCommitmentEntry::clear()
{
    m_fields.nDoc.clear();
    m_fields.note.clear();
    m_fields.ozntn.clear();
    m_fields.amount = Money();
    m_fields.cS1 = Money();
}
