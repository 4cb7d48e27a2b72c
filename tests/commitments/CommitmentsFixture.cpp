#include "CommitmentsFixture.h"

#include "PrintTestSupport.h"

#include "core/AccountChecks.h"
#include "core/DataAccess.h"
#include "core/ProgramValues.h"
#include "core/Settings.h"
#include "core/XBaseRoutines.h"
#include "core/data/Tdm.h"
#include "db/SqlQuery.h"

namespace {

QString ibanOf(const char* bank, const char* account)
{
    QString text = QStringLiteral("UA00") + QLatin1String(bank) + QLatin1String(account);
    text.replace(2, 2, IbanCheckDigits(text));
    return text;
}

}  // namespace

CommitmentsTest::CommitmentsTest()
{
    printtest::ensureApp();
    LoadSettings();
    OpenXBaseTableIn(dm().tbAccPD, QStringLiteral("Accounts.dbf"), true);
    LoadQueryToMemNoParams(dm().qrSelKEKV, dm().dxMemR_ZPK);
    LoadQueryToMemNoParams(dm().qrSelBNK, dm().dxMemR_ZPB);
    LoadQueryToMemNoParams(dm().qrSelBudg, dm().dxMemR_ZPBudg);
    dm().dxMemR_ZPBudg.locate(u"Code", QStringLiteral("9900000000"));
    dm().LoadStateProgrammes();
    documents.open(day());
    documents.setAccount(account());
    documents.setStart(day());
    sink.shown.clear();
}

CommitmentsTest::~CommitmentsTest() = default;

QString CommitmentsTest::account()
{
    return ibanOf("614053", "0343122301010000012");
}

QString CommitmentsTest::payeeAccount()
{
    return QString::fromLatin1("26000233566001").replace(4, 1, AccountControlDigit(QStringLiteral("322313"),
                                                                                   QStringLiteral("26000233566001")));
}

QString CommitmentsTest::payeeCode()
{
    for (char last = '0'; last <= '9'; ++last) {
        const QString code = QStringLiteral("3204871") + QLatin1Char(last);
        if (IsEdrpouValid(code))
            return code;
    }
    return {};
}

void CommitmentsTest::addRow(const QString& fileName, const QVariantMap& values)
{
    QStringList names;
    QStringList parameters;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        parameters << QLatin1Char(':') + it.key();
    }
    dm().ADOConnection2.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(fileName, names.join(u", "), parameters.join(u", ")),
                                values);
}

void CommitmentsTest::addLegalCommitment(const QString& ndoc, const QDate& datedoc, const QDate& dater, double sum,
                                         int kekv, int nree, int np)
{
    addRow(QStringLiteral("URZB.dbf"),
           {{"OP", 0}, {"NP", np}, {"DATER", dater}, {"RRAX", account()}, {"KEKV", kekv}, {"NDOC", ndoc},
            {"DATEDOC", datedoc}, {"S", sum}, {"SO", 0.0}, {"NREE", nree}, {"KPK", 2301010}, {"KVK", 230},
            {"KPOL", 104512}, {"BUDGET", "9900000000"}, {"SK", 1}});
}

void CommitmentsTest::addFinCommitment(const QString& ndocF, const QDate& dater, const QString& ndoc,
                                       const QDate& datedoc, double sum, int kekv)
{
    addRow(QStringLiteral("FINZB.dbf"),
           {{"OP", 0}, {"NP", 1}, {"DATER", dater}, {"RRAX", account()}, {"KEKV", kekv}, {"NDOC", ndoc},
            {"DATEDOC", datedoc}, {"NDOCF", ndocF}, {"DATEDOCF", dater}, {"S", sum}, {"SO", 0.0}, {"NREE", 1},
            {"MFOK", 322313}, {"NLSK", payeeAccount()}, {"EDRPOUK", payeeCode()}, {"SK", 1}});
}

QStringList CommitmentsTest::rowsOf(const QString& fileName, const QStringList& fields, const QString& where)
{
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT %1 FROM \"%2\" %3")
                                            .arg(fields.join(u", "), fileName, where));
    query.open();
    QStringList rows;
    const MemTable& t = query.rows();
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < t.fieldCount(); ++f) {
            const QVariant v = t.value(r, f);
            QString text;
            if (v.typeId() == QMetaType::QDate)
                text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            else if (t.field(f).isMoney())
                text = QString::number(v.toDouble(), 'f', 2);
            else
                text = v.toString().trimmed();
            cells << fields.value(f) + QLatin1Char('=') + text;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList CommitmentsTest::takeMessages()
{
    QStringList texts;
    for (const auto& shown : sink.shown)
        texts << shown.text;
    sink.shown.clear();
    return texts;
}
