#include "ReferenceFixture.h"

#include "core/tables/DataAccess.h"
#include "datamodule/Tdm.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfRecord.h"
#include "dbf/TableFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace reftest {

ReferenceFolder::ReferenceFolder()
{
    Tdm& d = dm();
    struct Load {
        SqlQuery& query;
        MemTable& copy;
    };
    const Load loads[] = {
        {d.qrSelUor, d.dxMemR_Uor}, {d.qrSelBNK, d.dxMemR_ZPB},     {d.qrSelBudg, d.dxMemR_ZPBudg},
        {d.qrSelKFB, d.dxMemR_KFB}, {d.qrKKDAll, d.tbKKDAll},       {d.qrBudMF, d.tbBudMF},
        {d.qrSelKFK, d.dxMemR_ZPF}, {d.qrSelKpkMb, d.dxMemR_ZppMb}, {d.qrSelKEKV, d.dxMemR_ZPK},
        {d.qrSelRSK, d.dxMemR_SK},  {d.qrSelKVK_MB, d.dxMemKvkMB},
    };
    for (const Load& l : loads)
        LoadQueryToMemNoParams(l.query, l.copy);
    d.qrSelTPklvkmb.open();
    d.dxMemR_ZPBudg.locate(QStringLiteral("Code"), QStringLiteral("9900000000"));
    d.LoadStateProgrammes();
}

QList<QVariantMap> ReferenceFolder::rows(const QString& file, const QString& condition) const
{
    return ndiRows(path(), file, condition);
}

QList<QVariantMap> ndiRows(const QString& folder, const QString& file, const QString& condition)
{
    SqlConnection connection(tablefiles::subfolder(folder, QStringLiteral("NDI")));
    SqlQuery query(connection, QStringLiteral("SELECT * FROM \"%1\" %2").arg(file, condition));
    query.open();
    QList<QVariantMap> out;
    const MemTable& t = query.rows();
    for (int r = 0; r < t.rowCount(); ++r) {
        QVariantMap row;
        for (int f = 0; f < t.fieldCount(); ++f)
            row.insert(t.fieldName(f).toUpper(), t.value(r, f));
        out.push_back(row);
    }
    return out;
}

QList<FileRecord> fileRecords(const QString& path)
{
    const DbfFile file = DbfFile::open(path);
    QList<FileRecord> out;
    QByteArray record(file.recordLength(), '\0');
    for (std::int64_t i = 0; i < file.recordCount(); ++i) {
        file.readRecord(i, record.data());
        FileRecord r;
        r.deleted = record.at(0) == '*';
        for (const DbfField& f : file.fields())
            r.values.insert(f.name.toUpper(), dbfvalue::readValue(f, record.constData(), file.codec()));
        out.push_back(r);
    }
    return out;
}

QList<FileRecord> pythonRecords(const QString& path, const QStringList& fields)
{
    static const char* script = R"(
import dbf, json, sys
t = dbf.Table(sys.argv[1]); t.open()
out = []
for r in t:
    out.append({'deleted': bool(dbf.is_deleted(r)),
                'values': {f: str(r[f]).strip() for f in sys.argv[2:]}})
print(json.dumps(out, ensure_ascii=False))
)";
    if (!testsupport::pythonHas(QStringLiteral("dbf")))
        return {};
    const auto result = testsupport::runPython(QString::fromUtf8(script), QStringList{path} + fields);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    QList<FileRecord> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(result.out.toUtf8()).array()) {
        FileRecord r;
        r.deleted = v.toObject().value(QStringLiteral("deleted")).toBool();
        r.values = v.toObject().value(QStringLiteral("values")).toObject().toVariantMap();
        out.push_back(r);
    }
    return out;
}

}  // namespace reftest
