// The save of the financial commitment window: the checks of the whole
// commitment in their fixed order and the write through the register.
#include "commitments/CommitmentNumbering.h"
#include "commitments/CommitmentRegister.h"
#include "commitments/FinCommitmentEntry.h"
#include "core/values/AccountChecks.h"
#include "core/registers/BufferRowSave.h"
#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "db/SqlQuery.h"
#include "documents/CommitmentSums.h"
#include "documents/DocumentSources.h"


namespace {

// An unset QDate becomes a null QVariant, so a date the user left blank is passed on as empty
// rather than as an invalid date.
QVariant dateOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

}  // namespace

// Two characters in a fixed order, the publication mark first: notPublished alone gives "10",
// neither mark gives "00". isDuplicate() compares this text with the stored FLAGS and writeRow()
// stores it, so changing the order would break the match with rows already saved.
QString FinCommitmentEntry::flagsText() const
{
    return QString(m_fields.notPublished ? QLatin1Char('1') : QLatin1Char('0'))
           + (m_fields.hidePersonal ? QLatin1Char('1') : QLatin1Char('0'));
}

// Compares the fields with the buffer's current row, so it must run before writeRow() puts the new
// values there. save() uses it to skip the duplicate query for a changed commitment that still has
// the same identifying fields.
bool FinCommitmentEntry::keyFieldsUnchanged() const
{
    const FinCommitmentFields& f = m_fields;
    auto text = [&](const char* field) { return m_buffer.fieldValue(QString::fromLatin1(field)).toString().trimmed(); };
    // The bank code is compared as a number, so 012345 in the field equals a stored 12345.
    return HeadKeysUnchanged(m_buffer, f) && text("NDOCF") == f.nDocF.trimmed()
           && m_buffer.fieldValue(u"DATEDOCF").toDate() == f.dateDocF && text("EDRPOUK") == f.bCode.trimmed()
           && m_buffer.fieldValue(u"MFOK").toLongLong() == f.bMFO.toLongLong() && text("NLSK") == f.bAccount.trimmed();
}

// The query does not leave out the commitment being edited, so its own stored row could be found
// as a duplicate; save() therefore calls this only for a new commitment or when a key field has
// changed. Rows with OP 3 do not count.
bool FinCommitmentEntry::isDuplicate(const QString& flags) const
{
    const FinCommitmentFields& f = m_fields;
    // A stored row with blank FLAGS matches whatever the user ticked. With "10" chosen, a stored
    // "10" or blank is a duplicate, a stored "01" is not.
    SqlQuery query(m_register.sources().database,
                   QStringLiteral("SELECT NP FROM \"FINZB.dbf\"\n"
                                  "WHERE OP <> 3 AND DATER = :DATER AND RRAX = :RRAX AND KEKV = :KEKV "
                                  "AND NDOCF = :NDOCF AND DATEDOCF = :DATEDOCF AND EDRPOUK = :EDRPOUK "
                                  "AND NDOC = :NDOC AND DATEDOC = :DATEDOC AND MFOK = :MFOK AND NLSK = :NLSK\n"
                                  "AND (FLAGS = :FLAGS OR nvl(alltrim(FLAGS), '') = '')"));
    query.setParameter(QStringLiteral("DATER"), f.baseDate);
    query.setParameter(QStringLiteral("RRAX"), f.aAccount.trimmed());
    query.setParameter(QStringLiteral("KEKV"), f.kekv.trimmed().toInt());
    query.setParameter(QStringLiteral("NDOCF"), f.nDocF.trimmed());
    query.setParameter(QStringLiteral("DATEDOCF"), f.dateDocF);
    query.setParameter(QStringLiteral("EDRPOUK"), f.bCode.trimmed());
    query.setParameter(QStringLiteral("NDOC"), f.nDoc.trimmed());
    query.setParameter(QStringLiteral("DATEDOC"), f.dateDoc);
    query.setParameter(QStringLiteral("MFOK"), f.bMFO.trimmed().toLongLong());
    query.setParameter(QStringLiteral("NLSK"), f.bAccount.trimmed());
    query.setParameter(QStringLiteral("FLAGS"), flags);
    query.open();
    return !query.isEmpty();
}

// Tells the user the reason itself when the money is short or the query fails. For a blank
// account, KEKV or number it returns false silently; save() has already refused those with their
// own messages.
bool FinCommitmentEntry::balanceCheckPassed()
{
    const FinCommitmentFields& f = m_fields;
    const QString account = f.aAccount.trimmed();
    if (account.isEmpty() || IsBlank(f.kekv) || IsBlank(f.nDoc))
        return false;
    Money balance;
    try {
        balance =
            LegalCommitmentBalance(m_register.sources().database, account, f.kekv.trimmed().toInt(), f.nDoc.trimmed());
    } catch (const std::exception& e) {
        // An unknown balance counts as a failed check, so the commitment is not saved without it.
        ShowQueryFailure(e);
        return false;
    }
    // When changing, the commitment's own stored sum is still available.
    const Money previous = m_adding ? Money() : Money::fromVariant(m_buffer.fieldValue(u"S"));
    // The added kopeck lets the sum use up the balance exactly. With 100.00 left and no previous
    // sum, 100.00 gives 0.01 and passes, while 100.01 gives 0.00 and is refused.
    if (balance + previous - f.amount + Money::fromKopecks(1) > Money())
        return true;
    ShowError(QStringLiteral(" УВАГА ! Залишок коштiв юридичного зобов\"язання складає:  ") + balance.toString()
              + QStringLiteral(" грн"));
    return false;
}

// The field checks come before the two queries, and the first failure ends the save while the
// buffer row is still untouched.
SaveResult<FinField> FinCommitmentEntry::save()
{
    const FinCommitmentFields& f = m_fields;
    auto refuse = [](const QString& message, FocusRequest<FinField> focus = std::nullopt) {
        ShowError(message);
        return SaveResult<FinField>{false, focus};
    };
    const QString creditorAccount = f.bAccount.trimmed();

    if (IsBlank(f.bMFO))
        return refuse(QStringLiteral("Не вказано МФО банку одержувача."));
    if (creditorAccount.isEmpty())
        return refuse(QStringLiteral("Не вказано рахунок одержувача."));
    // Needs both values, so it comes after their blank checks. The control digit is worked out
    // with the bank code, which is where the focus goes.
    if (!CreditorAccountValid(f.bMFO, creditorAccount))
        return refuse(QStringLiteral("Помилка значення рахунку."), FinField::bMFO);
    if (IsBlank(f.nDoc))
        return refuse(QStringLiteral("Не задано номер документу зобов\"язання."));
    if (IsBlank(f.nDocF))
        return refuse(QStringLiteral("Не задано номер документу фінансового зобов\"язання."));
    if (IsBlank(f.aAccount))
        return refuse(QStringLiteral("Не вказано рахунок платника."));
    if (IsBlank(f.aCode))
        return refuse(QStringLiteral("Не вказано ідентифікаційний код платника."));
    if (IsBlank(f.aName))
        return refuse(QStringLiteral("Не вказано назву платника (налаштування)."));
    if (IsBlank(f.bCode))
        return refuse(QStringLiteral("Не вказано код ЕДРПОУ кредитора."));
    if (IsBlank(f.bName))
        return refuse(QStringLiteral("Не вказано назву кредитора."));
    if (const QString missing = MissingClassificationCode(f.codes); !missing.isEmpty())
        return refuse(missing);
    if (IsBlank(f.kekv))
        return refuse(QStringLiteral("Не вказано код економічної класифікації видатків."));
    if (f.amount.isZero())
        return refuse(QStringLiteral("Відсутня сума!"), FinField::Amount);
    // Only a positive prepayment can be refused: against a sum of -50.00, a prepayment of 20.00 is
    // refused but -10.00 passes.
    if (f.cS1 > f.amount && f.cS1 > Money())
        return refuse(QStringLiteral("Сума попередньої оплати не може перевищувати суму зобов\"язання!"),
                      FinField::Amount);

    // Built once, so the duplicate query and the written row use the same text.
    const QString flags = flagsText();
    // A negative sum may repeat the details of a stored document; only positive ones are checked.
    if (f.amount > Money() && !(!m_adding && keyFieldsUnchanged())) {
        bool duplicate = false;
        try {
            duplicate = isDuplicate(flags);
        } catch (const std::exception& e) {
            // Without an answer a duplicate cannot be ruled out, so the save stops here.
            ShowQueryFailure(e);
            return {};
        }
        if (duplicate) {
            // The nine values go into one arg() call, which fills the places in a single pass.
            // With chained calls, a "%" and digit inside a document number could be taken for a
            // place.
            return refuse(QStringLiteral("У реєстрі від %1 присутній документ за № %2 від %3 з реквізитами: рахунок "
                                         "платника- %4, № зобов. %5 від %6, КЕКВ - %7, ЄДРПОУ кредитора- %8, "
                                         "рахунок одерж.- %9 !")
                              .arg(ShortDate(f.baseDate), f.nDocF.trimmed(), ShortDate(f.dateDocF),
                                   f.aAccount.trimmed(), f.nDoc.trimmed(), ShortDate(f.dateDoc), f.kekv.trimmed(),
                                   f.bCode.trimmed(), creditorAccount),
                          FinField::nDocF);
        }
    }
    if (!balanceCheckPassed())
        return {};

    // A changed commitment is found under the register date it was stored with.
    const QDate oldDater = m_adding ? QDate() : m_buffer.fieldValue(u"DATER").toDate();
    const FieldLabels labels =
        HeadLabels({{QStringLiteral("NDOCF"), QStringLiteral("Номер документа фінансового зобов'язання")},
                    {QStringLiteral("NAZB"), QStringLiteral("Банк")},
                    {QStringLiteral("NLSK"), QStringLiteral("Номер рахунку в банку")},
                    {QStringLiteral("EDRPOUK"), QStringLiteral("Код ЕДРПОУ кредитора")},
                    {QStringLiteral("POLUT"), QStringLiteral("Назва кредитора")}});
    const bool saved = SaveBufferRow(
        m_buffer, m_adding, CommitmentTablePage(m_register.sources().database, CommitmentTable::Financial),
        [&](MemTable& buffer) { writeRow(buffer, flags); },
        [this, oldDater, &labels] { return m_register.saveFinCommitment(m_buffer, oldDater, labels); }, {},
        QStringLiteral("OP"), labels);
    // The fields still hold what the user entered, so the save can be tried again.
    if (!saved)
        return {};
    if (m_adding)
        clear();
    return {true, std::nullopt};
}

void FinCommitmentEntry::writeRow(MemTable& buffer, const QString& flags) const
{
    const FinCommitmentFields& f = m_fields;
    WriteHead(m_register.sources(), buffer, f, m_register.fund());
    buffer.setFieldValue(u"NDOCF", f.nDocF.trimmed());
    buffer.setFieldValue(u"DATEDOCF", f.dateDocF);
    buffer.setFieldValue(u"NOTE", dateOrNull(f.note));
    buffer.setFieldValue(u"NAZB", f.bpMFO);
    buffer.setFieldValue(u"MFOK", f.bMFO.trimmed().toLongLong());
    buffer.setFieldValue(u"NLSK", f.bAccount.trimmed());
    buffer.setFieldValue(u"EDRPOUK", f.bCode.trimmed());
    buffer.setFieldValue(u"POLUT", f.bName);
    buffer.setFieldValue(u"DATERZ", dateOrNull(f.daterz));
    // Text that is not a number converts to 0, so a commitment without a position is stored with
    // NPRZ 0.
    buffer.setFieldValue(u"NPRZ", f.nprz.trimmed().toLongLong());
    buffer.setFieldValue(u"FLAGS", flags);
}

// The payer account, KEKV, classification codes, document dates, repayment date and both marks
// stay for the next commitment. The zero sum and blank numbers make save() refuse until they are
// entered again.
void FinCommitmentEntry::clear()
{
    FinCommitmentFields& f = m_fields;
    f.bMFO.clear();
    f.bpMFO.clear();
    f.bAccount.clear();
    f.bCode.clear();
    f.nDoc.clear();
    f.nDocF.clear();
    f.nprz.clear();
    f.bName.clear();
    f.amount = Money();
    f.cS1 = Money();
    f.daterz = m_today;
}
