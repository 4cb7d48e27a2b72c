// The program's tables after another program changed their structure, one
// change at a time, on the main roads: a new payment order and a change of
// one, the register's load, a new legal commitment and a bank's name changed
// in its book. Whatever the change, a road either stores every value to its
// last digit and character (fields of the other program blank in a new
// record, kept by a change), or refuses in the user's words and leaves the
// table byte for byte as it was.
#include "orders/OrdersFixture.h"

#include "commitments/CommitmentRegister.h"
#include "commitments/LegalCommitmentEntry.h"
#include "core/tables/DataAccess.h"
#include "datamodule/Tdm.h"
#include "db/SqlQuery.h"
#include "documents/orders/TransferOrderEntry.h"
#include "reference/DictionaryDefinitions.h"
#include "reference/GridDictionaryRules.h"
#include "reference/ui/ReferenceDataModuleSources.h"
#include "support/ReshapedTables.h"

#include <QRegularExpression>

#include <cstring>
#include <memory>

using testsupport::hryvnias;
using testsupport::Reshape;

namespace {

// A road and the fields of its table a change takes.
struct Road {
    const char* name;
    QString table;   // in the database folder, or in NDI
    bool reference;  // NDI
    QString text;    // a text field the road writes
    QString sum;     // a sum field the road writes; empty: none
    QString date;    // a date field the road writes; empty: none
    QString key;     // a numeric key the road's register (or book) finds its rows by; empty: none
};

struct Change {
    const char* name;
    std::function<Reshape(const Road&)> reshape;
    // A refusal names the road's date field and its file: the change left
    // the field no dates, which a register's period would match nothing in.
    bool namesDateField = false;
    // A refusal names the file, the record and the road's sum field: the
    // other program wrote the sum in a form that is no number.
    bool namesSumRecord = false;
    // A refusal names the road's key field and its file: the field holds
    // texts, which a number would be compared with as a text.
    bool namesKeyField = false;
};

DbfFieldDef* named(DbfFieldDefs& fields, const QString& name)
{
    for (DbfFieldDef& f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const Change kChanges[] = {
    {"AsMade", [](const Road&) { return Reshape{}; }},
    {"FieldsAdded",
     [](const Road&) {
         Reshape r;
         r.fields = [](DbfFieldDefs& f) {
             f.push_back({QStringLiteral("XTRA"), DbfType::Character, 12, 0});
             f.push_back({QStringLiteral("XSUM"), DbfType::Numeric, 10, 2});
             f.push_back({QStringLiteral("XDAY"), DbfType::Date, 8, 0});
         };
         r.added = {{QStringLiteral("XTRA"), QStringLiteral("ЧУЖЕ")},
                    {QStringLiteral("XSUM"), 12.34},
                    {QStringLiteral("XDAY"), QDate(2024, 1, 2)}};
         return r;
     }},
    {"Reordered",
     [](const Road&) {
         Reshape r;
         r.fields = [](DbfFieldDefs& f) { std::reverse(f.begin(), f.end()); };
         return r;
     }},
    {"LowerCaseNames",
     [](const Road&) {
         Reshape r;
         r.lowerCaseNames = true;
         return r;
     }},
    {"BytesAfterNames",
     [](const Road&) {
         Reshape r;
         r.bytesAfterNames = true;
         return r;
     }},
    {"TextNarrowed",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) { named(f, road.text)->length = 6; };
         return r;
     }},
    {"SumWithoutDecimals",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.sum.isEmpty())
                 named(f, road.sum)->decimals = 0;
         };
         return r;
     }},
    {"SumNarrowed",
     [](const Road& road) {
         Reshape r;
         // N 6.2: the stored sums fit, 1200.50 does not.
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.sum.isEmpty())
                 named(f, road.sum)->length = 6;
         };
         return r;
     }},
    {"TextDropped",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) { f.erase(f.begin() + (named(f, road.text) - f.data())); };
         return r;
     }},
    {"TextBecameNumber",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) { *named(f, road.text) = {road.text, DbfType::Numeric, 10, 0}; };
         return r;
     }},
    {"SumBecameText",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.sum.isEmpty())
                 *named(f, road.sum) = {road.sum, DbfType::Character, 20, 0};
         };
         return r;
     }},
    {"DateBecameText",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.date.isEmpty())
                 *named(f, road.date) = {road.date, DbfType::Character, 8, 0};
         };
         return r;
     },
     true},
    {"DateBecameNumber",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.date.isEmpty())
                 *named(f, road.date) = {road.date, DbfType::Numeric, 8, 0};
         };
         return r;
     },
     true},
    {"KeyBecameText",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.key.isEmpty())
                 *named(f, road.key) = {road.key, DbfType::Character, named(f, road.key)->length, 0};
         };
         return r;
     }},
    // Made text one place wider, the number kept where it stood, at the
    // right: " 1", "    322313".
    {"KeyBecameRightAlignedText",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.key.isEmpty())
                 *named(f, road.key) = {road.key, DbfType::Character, named(f, road.key)->length + 1, 0};
         };
         r.bytes = [road](const DbfField& f, char* bytes) {
             if (f.name.compare(road.key, Qt::CaseInsensitive) != 0)
                 return;
             int end = f.length;
             while (end > 0 && bytes[end - 1] == ' ')
                 --end;
             std::memmove(bytes + f.length - end, bytes, std::size_t(end));
             std::fill(bytes, bytes + f.length - end, ' ');
         };
         return r;
     },
     false, false, true},
    {"TextWidened",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) { named(f, road.text)->length = 200; };
         return r;
     }},
    {"SumWidened",
     [](const Road& road) {
         Reshape r;
         r.fields = [road](DbfFieldDefs& f) {
             if (!road.sum.isEmpty())
                 *named(f, road.sum) = {road.sum, DbfType::Numeric, 20, 4};
         };
         return r;
     }},
    {"SumWithLeadingZeros",
     [](const Road& road) {
         Reshape r;
         r.bytes = [road](const DbfField& f, char* bytes) {
             for (int i = 0; f.name.compare(road.sum, Qt::CaseInsensitive) == 0 && i < f.length && bytes[i] == ' '; ++i)
                 bytes[i] = '0';
         };
         return r;
     }},
    {"SumWithComma",
     [](const Road& road) {
         Reshape r;
         r.bytes = [road](const DbfField& f, char* bytes) {
             for (int i = 0; f.name.compare(road.sum, Qt::CaseInsensitive) == 0 && i < f.length; ++i)
                 bytes[i] = bytes[i] == '.' ? ',' : bytes[i];
         };
         return r;
     },
     false, true},
    {"SumOverflowStars",
     [](const Road& road) {
         Reshape r;
         r.bytes = [road](const DbfField& f, char* bytes) {
             if (f.name.compare(road.sum, Qt::CaseInsensitive) == 0)
                 std::fill(bytes, bytes + f.length, '*');
         };
         return r;
     },
     false, true},
    {"TextsPaddedWithNuls",
     [](const Road&) {
         Reshape r;
         r.bytes = [](const DbfField& f, char* bytes) {
             for (int i = f.length - 1; f.type == DbfType::Character && i >= 0 && bytes[i] == ' '; --i)
                 bytes[i] = '\0';
         };
         return r;
     }},
};

const Road kRoads[] = {
    {"NewOrder", QStringLiteral("PM.dbf"), false, QStringLiteral("POLUT"), QStringLiteral("S"), QStringLiteral("DA"),
     QStringLiteral("SK")},
    {"ChangedOrder", QStringLiteral("PM.dbf"), false, QStringLiteral("POLUT"), QStringLiteral("S"),
     QStringLiteral("DA"), QStringLiteral("SK")},
    {"RegisterLoad", QStringLiteral("PM.dbf"), false, QStringLiteral("POLUT"), QStringLiteral("S"),
     QStringLiteral("DA"), QStringLiteral("SK")},
    {"NewLegalCommitment", QStringLiteral("URZB.dbf"), false, QStringLiteral("NDOC"), QStringLiteral("S"),
     QStringLiteral("DATER"), QStringLiteral("SK")},
    {"BankRenamed", QStringLiteral("Bnk.dbf"), true, QStringLiteral("NAZ"), QString(), QString(),
     QStringLiteral("MFO")},
};

void PrintTo(const Change& c, std::ostream* out)
{
    *out << c.name;
}
void PrintTo(const Road& r, std::ostream* out)
{
    *out << r.name;
}

// What a road stores: the sum typed and the text, by their columns.
struct Typed {
    QString sumField;
    Money sum;
    QString textField;
    QString text;
};

class ForeignLayoutRoads : public OrdersTest, public ::testing::WithParamInterface<std::tuple<Change, Road>> {
protected:
    QString path(const Road& road) const { return road.reference ? demo.ndi(road.table) : demo.file(road.table); }

    // The table's live rows, every column.
    std::unique_ptr<SqlQuery> rows(const Road& road)
    {
        SqlConnection& connection = road.reference ? dm().ADOConnection1 : dm().ADOConnection2;
        auto query = std::make_unique<SqlQuery>(connection, QStringLiteral("SELECT * FROM \"%1\"").arg(road.table));
        query->open();
        return query;
    }

    bool storeTransfer(const char* sum)
    {
        prepareNew(DocumentKind::TransferOrder);
        TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Add, today.before());
        PaymentOrderFields& f = entry.fields();
        OrdersTest::typePayee(entry);
        f.kekv[0] = QStringLiteral("2620");
        entry.kekvLeft(0);
        f.sums[0] = hryvnias(sum);
        entry.sumLeft(0);
        entry.sbCreate1Click();
        return entry.save().stored;
    }

    bool changeTransfer(const char* sum)
    {
        if (!documents.load())
            return false;
        TransferOrderEntry entry(documents, documents.bufferOf(DocumentTable::PaymentOrders));
        entry.open(EditMode::Change, today.before());
        PaymentOrderFields& f = entry.fields();
        f.sums[0] = hryvnias(sum);
        entry.sumLeft(0);
        entry.sbCreate1Click();
        return entry.save().stored;
    }

    bool storeLegal(const char* sum)
    {
        DocumentsOfRegister access{documents};
        LegalCommitmentEntry entry(access, documents.bufferOf(DocumentTable::LegalCommitments));
        if (!entry.open(EditMode::Add, today.before()))
            return false;
        LegalCommitmentFields& f = entry.fields();
        f.kekv = QStringLiteral("2240");
        f.nDoc = QStringLiteral("Д-20 поставка");
        f.amount = hryvnias(sum);
        return entry.save().saved;
    }

    bool renameBank()
    {
        LoadQueryToMemNoParams(dm().qrSelBNK, dm().dxMemR_ZPB);
        MemTable& copy = dm().dxMemR_ZPB;
        if (!copy.locate(QStringLiteral("Mfo"), 322313))
            return false;
        GridDictionaryRules rules(BanksGrid(), copy, ReferenceSourcesOf(dm()));
        return rules.editCell(QStringLiteral("Naz"), QStringLiteral("АТ Банк Новий"));
    }
};

// The row of `rows` that holds the text, or -1.
int rowWith(const MemTable& rows, const QString& field, const QString& text)
{
    const int column = rows.fieldIndex(field);
    for (int r = 0; column >= 0 && r < rows.rowCount(); ++r) {
        if (rows.value(r, column).toString().trimmed() == text)
            return r;
    }
    return -1;
}

TEST_P(ForeignLayoutRoads, StoreEveryValueWholeOrRefuseInTheUsersWords)
{
    const Change& change = std::get<0>(GetParam());
    const Road& road = std::get<1>(GetParam());
    const QLatin1String name(road.name);
    const bool changing = name == QLatin1String("ChangedOrder");
    const bool loading = name == QLatin1String("RegisterLoad");
    if (changing || loading) {
        ASSERT_TRUE(storeTransfer("100.00")) << takeMessages().join(u'\n').toStdString();
    }
    sink.answers = {Answer::No, Answer::No, Answer::No};
    takeMessages();
    testsupport::reshapeTable(path(road), change.reshape(road));
    const QByteArray before = testsupport::readFile(path(road));

    bool done = false;
    Typed typed;
    const QString payee = QStringLiteral("ТОВ \"Свiтло-Постач\"");
    if (name == QLatin1String("NewOrder")) {
        done = storeTransfer("1200.50");
        typed = {QStringLiteral("S"), hryvnias("1200.50"), QStringLiteral("POLUT"), payee};
    } else if (changing) {
        done = changeTransfer("300.25");
        typed = {QStringLiteral("S"), hryvnias("300.25"), QStringLiteral("KEKV"), QStringLiteral("2620")};
    } else if (loading) {
        done = documents.load();
        typed = {QStringLiteral("S"), hryvnias("100.00"), QStringLiteral("KEKV"), QStringLiteral("2620")};
    } else if (name == QLatin1String("NewLegalCommitment")) {
        done = storeLegal("500.25");
        typed = {QStringLiteral("S"), hryvnias("500.25"), QStringLiteral("NDOC"), QStringLiteral("Д-20 поставка")};
    } else {
        done = renameBank();
        typed = {QString(), Money(), QStringLiteral("NAZ"), QStringLiteral("АТ Банк Новий")};
    }
    const QStringList messages = takeMessages();
    const QString told = messages.join(u'\n');
    SCOPED_TRACE(told.toStdString());

    if (!done) {
        EXPECT_EQ(testsupport::readFile(path(road)), before) << "a refused road writes nothing";
        EXPECT_FALSE(messages.isEmpty()) << "a refusal is told";
        // In the user's words: no engine's or library's English.
        static const QRegularExpression english(QStringLiteral("\\b(no such|column|MemTable|table|field|value)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        EXPECT_FALSE(english.match(told).hasMatch());
        if (change.namesDateField) {
            EXPECT_TRUE(told.contains(QStringLiteral("«%1» файлу %2").arg(road.date, road.table))) << "names the field";
        }
        if (change.namesKeyField) {
            EXPECT_TRUE(told.contains(QStringLiteral("«%1» файлу %2").arg(road.key, road.table), Qt::CaseInsensitive))
                << "names the field";
        }
        if (change.namesSumRecord) {
            EXPECT_TRUE(told.contains(QStringLiteral("%1: запис №1, поле %2:").arg(road.table, road.sum)))
                << "names the file, the record and the field";
        }
        return;
    }
    // Stored whole: the text as typed, the sum to the kopeck, where the
    // table has them; the other program's fields blank in a new record, as
    // it left them in a changed one.
    const std::unique_ptr<SqlQuery> read = rows(road);
    const MemTable& stored = read->rows();
    const int row = rowWith(stored, typed.textField, typed.text);
    ASSERT_GE(row, 0) << "the stored row holds " << typed.text.toStdString();
    if (!typed.sumField.isEmpty() && stored.fieldIndex(typed.sumField) >= 0) {
        EXPECT_EQ(Money::fromVariant(stored.value(row, typed.sumField)), typed.sum);
    }
    if (stored.fieldIndex(u"XTRA") >= 0) {
        const bool added = !changing && !loading && name != QLatin1String("BankRenamed");
        EXPECT_EQ(stored.value(row, u"XTRA").toString(), added ? QString() : QStringLiteral("ЧУЖЕ"));
        EXPECT_EQ(Money::fromVariant(stored.value(row, u"XSUM")), added ? Money() : hryvnias("12.34"));
        EXPECT_EQ(stored.value(row, u"XDAY").toDate(), added ? QDate() : QDate(2024, 1, 2));
    }
    if (loading) {
        // The register shows the stored order as its table holds it.
        const MemTable& buffer = documents.bufferOf(DocumentTable::PaymentOrders);
        ASSERT_EQ(buffer.rowCount(), 1);
        EXPECT_EQ(Money::fromVariant(buffer.value(0, u"S")), typed.sum);
        EXPECT_EQ(buffer.value(0, u"KEKV").toString(), QStringLiteral("2620"));
    }
}

INSTANTIATE_TEST_SUITE_P(ChangesAndRoads, ForeignLayoutRoads,
                         testing::Combine(testing::ValuesIn(kChanges), testing::ValuesIn(kRoads)),
                         [](const testing::TestParamInfo<std::tuple<Change, Road>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
