// Whoever can write into the database folder, or hands over a medium, may
// plant something at a name the program writes: a link to a file outside
// the folder or to another live table, a second (hard) name of such a file,
// a link that leads nowhere, a pipe, a folder. Every writer of the program
// refuses it with a message naming it, leaves it as it was planted, and
// writes nothing through it.
#include "ServiceTables.h"
#include "support/FolderContents.h"
#include "support/ExchangeSupport.h"
#include "support/TestSupport.h"

#include "app/service/DatabaseService.h"
#include "app/service/TableRebuild.h"
#include "core/files/SafeFiles.h"
#include "core/tables/CodePageStamp.h"
#include "core/exchange/ExchangeFileWriter.h"
#include "core/settings/IniFile.h"
#include "core/tables/StagedTable.h"
#include "core/tables/WorkTables.h"
#include "core/tables/YearTableImport.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "dbf/DbfError.h"
#include "layouts/TableLayouts.h"
#include "reference/ReferenceUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace servicetest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QDate kMonday(2025, 3, 10);  // the weekday folder "2", the year tables of 25

enum class Kind { LinkOutside, LinkToLiveTable, HardLink, DanglingLink, Pipe, Folder };

struct Plant {
    Kind kind;
    const char* what;
};

const Plant kPlants[] = {
    {Kind::LinkOutside, "a link to a file outside the folder"},
    {Kind::LinkToLiveTable, "a link to another live table"},
    {Kind::HardLink, "a second name of a file outside the folder"},
    {Kind::DanglingLink, "a link that leads nowhere yet"},
    {Kind::Pipe, "a pipe"},
    {Kind::Folder, "a folder"},
};

// A small database folder with its reference folder, and beside it the
// places a planted name may lead to: a file outside the folder, a medium
// the user exports to and one a reference file comes from.
class Scene {
public:
    Scene()
    {
        for (const char* folder : {"db/NDI", "outside", "media", "medium"})
            QDir().mkpath(root(QString::fromLatin1(folder)));
        writeFile(victim(), "outside, not the program's");
        writeTable(db("PM.dbf"), QStringLiteral("PM.dbf"), 10, [](std::int64_t i) { return i % 3 == 0; });
        writeTable(db("URZB.dbf"), QStringLiteral("URZB.dbf"), 4);
        writeTable(db("FINZB.dbf"), QStringLiteral("FINZB.dbf"), 4);
        writeTable(db("Zvdb_25.dbf"), QStringLiteral("Zvdb_gg.dbf"), 3);
        for (const char* templ : {"Zplat1.Dbf", "Zplat.Dbf", "Zmin1.Dbf"})
            layouts::createEmptyTable(*layouts::findLayout(QString::fromLatin1(templ)), db());
        writeTable(db("NDI/Klstt.Dbf"), QStringLiteral("Klstt.dbf"), 5);
        writeTable(root(QStringLiteral("medium/Klstt.Dbf")), QStringLiteral("Klstt.dbf"), 6);
        writeFile(db("DA2Zur.INI"), "[DBConnection]\r\nSumK=грн.\r\n");
        liveTable = readFile(db("URZB.dbf"));
    }

    QString root(const QString& name = {}) const { return name.isEmpty() ? m_dir.path() : m_dir.file(name); }
    QString db(const QString& name = {}) const { return name.isEmpty() ? root("db") : root("db/" + name); }
    QString victim() const { return root(QStringLiteral("outside/victim.dbf")); }
    QString nowhere() const { return root(QStringLiteral("outside/none.dbf")); }

    // Plants `kind` at `path` and keeps what it planted.
    void plant(Kind kind, const QString& path)
    {
        m_path = path;
        m_kind = kind;
        QFile::remove(path);  // the file of the program's own the plant takes the place of
        const QByteArray at = QFile::encodeName(path);
        switch (kind) {
        case Kind::LinkOutside:
            ASSERT_EQ(::symlink(QFile::encodeName(victim()).constData(), at.constData()), 0);
            break;
        case Kind::LinkToLiveTable:
            ASSERT_EQ(::symlink(QFile::encodeName(db("URZB.dbf")).constData(), at.constData()), 0);
            break;
        case Kind::HardLink:
            ASSERT_EQ(::link(QFile::encodeName(victim()).constData(), at.constData()), 0);
            break;
        case Kind::DanglingLink:
            ASSERT_EQ(::symlink(QFile::encodeName(nowhere()).constData(), at.constData()), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(at.constData(), 0600), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            writeFile(path + QStringLiteral("/inside"), "kept");
            break;
        }
        m_planted = testsupport::EntryAt(path);
    }

    // Everything as planted: the entry itself, the file outside, the other
    // live table, nothing made where the dangling link leads, the folder's
    // content.
    void expectLeftAsPlanted() const
    {
        EXPECT_EQ(testsupport::EntryAt(m_path), m_planted) << "what was planted is not left as it was";
        EXPECT_EQ(readFile(victim()), QByteArray("outside, not the program's")) << "the file outside was written";
        EXPECT_EQ(readFile(db("URZB.dbf")), liveTable) << "the other live table was written";
        EXPECT_FALSE(QFileInfo::exists(nowhere())) << "a file was made where the link leads";
        if (m_kind == Kind::Folder) {
            EXPECT_EQ(readFile(m_path + QStringLiteral("/inside")), QByteArray("kept"));
        }
    }

    QByteArray liveTable;

private:
    testsupport::TempFolder m_dir;
    QString m_path;
    Kind m_kind = Kind::Pipe;
    std::optional<testsupport::NameEntry> m_planted;
};

// What an action said: the messages it showed and the failure it threw.
QString said(testsupport::RecordingSink& sink, const std::function<void()>& action)
{
    QString text;
    try {
        action();
    } catch (const DbfError& e) {
        text = e.message();
    }
    for (const QString& shown : sink.takeTexts())
        text += QLatin1Char('\n') + shown;
    return text;
}

// The marked line of a distribution, written to an exchange file on the medium.
void exportDistribution(const Scene& s)
{
    MemTable lines;
    lines.setFields({{QStringLiteral("KVKD"), MemFieldType::Integer, 3, 0},
                     {QStringLiteral("NRGL"), MemFieldType::Integer, 5, 0},
                     {QStringLiteral("KOKPO"), MemFieldType::Text, 14, 0},
                     {QStringLiteral("S1"), MemFieldType::Number, 15, 2}});
    lines.appendRow({4, 7, QStringLiteral("02125231"), 100.0});
    ExchangeFileDescription file;
    file.layout = &layouts::DistributionExchangeLayoutA();
    file.workCopy = QStringLiteral("fvdd130.dbf");
    file.buffer = &lines;
    file.stateField = QStringLiteral("KVKD");
    file.proposedName = [](const MemTable&, int) { return QStringLiteral("vdd_123.dbf"); };
    file.folder = ExchangeFolder::Chosen;
    file.written = QStringLiteral("Файл %1 зформовано!");
    SqlConnection database(s.db());
    testsupport::SaveChooser chooser(s.root(QStringLiteral("media")));
    WriteExchangeFile(file, database, chooser);
}

struct Writer {
    const char* name;  // where it writes, from the scene's root
    const char* what;  // which writer
    std::function<void(const Scene&)> write;
    // The name is one the writer no longer takes (it writes where no name
    // shows the file): what stands there is left alone and the action goes on.
    bool passesBy = false;
};

const Writer kWriters[] = {
    {"db/PM.dbf.new", "the pack's copy",
     [](const Scene& s) { service::rebuildTable(service::DocumentPackStep(s.db(), QStringLiteral("PM.dbf"))); }, true},
    {"db/PM.Bak", "the pack's backup",
     [](const Scene& s) { service::rebuildTable(service::DocumentPackStep(s.db(), QStringLiteral("PM.dbf"))); }},
    {"db/PM.Bak.new", "the backup's second name",
     [](const Scene& s) { service::rebuildTable(service::DocumentPackStep(s.db(), QStringLiteral("PM.dbf"))); }, true},
    {"db/PM.Bak.old", "the backup before it",
     [](const Scene& s) { service::rebuildTable(service::DocumentPackStep(s.db(), QStringLiteral("PM.dbf"))); }, true},
    {"db/PM.dbf.empty", "the clear's empty table from its template",
     [](const Scene& s) { service::DatabaseService(s.db(), kMonday).clearDocuments({service::ClearChoice::Pm}); },
     true},
    {"db/FINZB.dbf.empty", "the clear's empty table from a field list",
     [](const Scene& s) { service::DatabaseService(s.db(), kMonday).clearDocuments({service::ClearChoice::Finzb}); },
     true},
    {"db/FINZB.dbf.empty.new", "the new table beside the clear's",
     [](const Scene& s) { service::DatabaseService(s.db(), kMonday).clearDocuments({service::ClearChoice::Finzb}); },
     true},
    {"db/ZminTmp.Dbf", "a work table made from its template",
     [](const Scene& s) { CopyTableFromTemplate(s.db(), QStringLiteral("Zmin1.Dbf"), QStringLiteral("ZminTmp.Dbf")); }},
    {"db/ZminTmp.Dbf.new", "the copy of a work table's template",
     [](const Scene& s) { CopyTableFromTemplate(s.db(), QStringLiteral("Zmin1.Dbf"), QStringLiteral("ZminTmp.Dbf")); },
     true},
    {"db/Zvdb_25.dbf.new", "a table built by statements",
     [](const Scene& s) {
         StagedTable staged(s.db(), QStringLiteral("Zvdb_25.dbf"));
         staged.startFromTemplate(QStringLiteral("Zmin1.Dbf"));
         staged.place();
     },
     true},
    {"db/Klstt.Dbf", "the database folder's copy of a reference table",
     [](const Scene& s) { RefreshReferenceCopy(s.db(), ReferenceCopy::EconomicCodes); }},
    {"db/Klstt.Dbf.new", "the reference copy's new file",
     [](const Scene& s) { RefreshReferenceCopy(s.db(), ReferenceCopy::EconomicCodes); }, true},
    {"db/ARCHIVE/PM.dbf", "the archive's copy of a table",
     [](const Scene& s) {
         QDir().mkpath(s.db(QStringLiteral("ARCHIVE")));
         service::DatabaseService(s.db(), kMonday).archiveDocuments();
     }},
    {"db/ARCHIVE/PM.dbf.new", "the archive copy's new file",
     [](const Scene& s) {
         QDir().mkpath(s.db(QStringLiteral("ARCHIVE")));
         service::DatabaseService(s.db(), kMonday).archiveDocuments();
     },
     true},
    {"db/2/Zvdb_25.dbf", "the weekday folder's copy of a year table",
     [](const Scene& s) {
         QDir().mkpath(s.db(QStringLiteral("2")));
         service::DatabaseService(s.db(), kMonday).archiveYearTables();
     }},
    {"db/OrderTmp.Dbf", "a table created from its fields",
     [](const Scene& s) { layouts::createEmptyTable(*layouts::findLayout(u"OrderTmp.Dbf"), s.db()); }},
    {"db/OrderTmp.Dbf.new", "the new file of a table created from its fields",
     [](const Scene& s) { layouts::createEmptyTable(*layouts::findLayout(u"OrderTmp.Dbf"), s.db()); }, true},
    {"db/DA2Zur.INI", "the settings file",
     [](const Scene& s) {
         IniFile ini(s.db(QStringLiteral("DA2Zur.INI")));
         QString why;
         if (ini.load(&why)) {
             ini.writeString(QStringLiteral("DBConnection"), QStringLiteral("SumK"), QStringLiteral("коп."));
             ini.save(&why);
         }
         if (!why.isEmpty())
             throw DbfError(why);
     }},
    {"db/fvdd130.dbf", "an exchange file's work copy", [](const Scene& s) { exportDistribution(s); }},
    {"media/vdd_123.dbf", "an exchange file on the medium", [](const Scene& s) { exportDistribution(s); }},
    {"db/NDI/Klstt.Dbf.new", "the reference update's new file",
     [](const Scene& s) {
         ReplaceReferenceTable(s.root(QStringLiteral("medium/Klstt.Dbf")), s.db(QStringLiteral("NDI")));
     },
     true},
    {"db/NDI/Klstt.Bak", "the reference update's backup",
     [](const Scene& s) {
         ReplaceReferenceTable(s.root(QStringLiteral("medium/Klstt.Dbf")), s.db(QStringLiteral("NDI")));
     }},
    {"db/Zvdb_25.bak", "the year-table import's backup",
     [](const Scene& s) {
         YearTableImport import;
         import.columns = {QStringLiteral("KVK")};
         import.key = {QStringLiteral("KVK")};
         MemTable rows;
         rows.setFields({{QStringLiteral("KVK"), MemFieldType::Integer, 3, 0}});
         ImportIntoYearTable(import, rows, s.db(QStringLiteral("Zvdb_25.dbf")), s.db(QStringLiteral("Zvdb_25.bak")));
     }},
};

}  // namespace

// Each thing planted at each name a writer of the program writes: the
// writer refuses it with a message that names it, or passes it by where it
// no longer writes there, and it stays as planted with whatever it leads to.
TEST(PlantedNames, EveryWriterRefusesWhatIsPlantedAtItsNameAndLeavesIt)
{
    for (const Writer& writer : kWriters) {
        for (const Plant& plant : kPlants) {
            SCOPED_TRACE(std::string(writer.what) + " (" + writer.name + "), " + plant.what);
            Scene scene;
            const QString at = scene.root(QString::fromLatin1(writer.name));
            QDir().mkpath(QFileInfo(at).path());
            scene.plant(plant.kind, at);
            testsupport::RecordingSink sink;
            sink.answers = {Answer::Yes};
            const QString text = said(sink, [&] { writer.write(scene); });
            if (writer.passesBy) {
                EXPECT_FALSE(text.contains(at)) << text.toStdString();
            } else {
                EXPECT_TRUE(text.contains(at)) << "the message does not name it: " << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("залишено як є"))) << text.toStdString();
            }
            scene.expectLeftAsPlanted();
        }
    }
}

// A folder of the database service's copies that is a link to another
// folder, or a link that leads nowhere, is refused by the archive that
// writes there; the other folder gets nothing.
TEST(PlantedNames, AServiceFolderThatIsALinkIsRefused)
{
    const struct {
        const char* folder;
        std::function<bool(service::DatabaseService&)> archive;
    } cases[] = {
        {"ARCHIVE", [](service::DatabaseService& service) { return service.archiveDocuments(); }},
        {"2", [](service::DatabaseService& service) { return service.archiveYearTables(); }},
    };
    for (const auto& c : cases) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.folder) + (dangling ? ", a link that leads nowhere" : ", a link to a folder"));
            Scene scene;
            const QString elsewhere = scene.root(QStringLiteral("outside/elsewhere"));
            if (!dangling) {
                ASSERT_TRUE(QDir().mkdir(elsewhere));
            }
            const QString at = scene.db(QString::fromLatin1(c.folder));
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(at).constData()), 0);

            testsupport::RecordingSink sink;
            service::DatabaseService service(scene.db(), kMonday);
            EXPECT_FALSE(c.archive(service));
            ASSERT_EQ(sink.texts().size(), 1);
            EXPECT_TRUE(sink.texts()[0].contains(at)) << sink.texts()[0].toStdString();
            EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("залишено як є"))) << sink.texts()[0].toStdString();
            EXPECT_TRUE(QFileInfo(at).isSymLink());
            if (dangling)
                EXPECT_FALSE(QFileInfo::exists(elsewhere));
            else
                EXPECT_TRUE(QDir(elsewhere).isEmpty());
        }
    }
}

// A table of the folder that is a link to a file outside it, or a second
// name of such a file, needs a new code-page mark: the pass names it and
// writes nothing into the file, which may lie anywhere.
TEST(PlantedNames, TheCodePageStampWritesNoMarkThroughALink)
{
    for (const Kind kind : {Kind::LinkOutside, Kind::HardLink}) {
        SCOPED_TRACE(kind == Kind::HardLink ? "a second name" : "a link");
        Scene scene;
        // Outside, a table with rows and the mark of code page 1251, which
        // the pass would change and recode.
        writeTable(scene.victim(), QStringLiteral("URZB.dbf"), 2);
        {
            QFile outside(scene.victim());
            ASSERT_TRUE(outside.open(QIODevice::ReadWrite));
            ASSERT_TRUE(outside.seek(29));
            ASSERT_EQ(outside.write("\xC9", 1), 1);
        }
        const QByteArray outside = readFile(scene.victim());
        const QString at = scene.db(QStringLiteral("Linked.dbf"));
        const QByteArray from = QFile::encodeName(scene.victim());
        const QByteArray to = QFile::encodeName(at);
        ASSERT_EQ(kind == Kind::HardLink ? ::link(from.constData(), to.constData())
                                         : ::symlink(from.constData(), to.constData()),
                  0);
        const std::optional<testsupport::NameEntry> planted = testsupport::EntryAt(at);

        testsupport::RecordingSink sink;
        const StampReport report = StampCodePages(scene.db());
        EXPECT_TRUE(report.failed.contains(at)) << report.failed.join(QLatin1Char(' ')).toStdString();
        const QString text = sink.texts().filter(at).value(0);
        EXPECT_TRUE(text.contains(QStringLiteral("залишено як є"))) << text.toStdString();
        EXPECT_EQ(readFile(scene.victim()), outside) << "written through the link";
        EXPECT_EQ(testsupport::EntryAt(at), planted);
    }
}

// Another program's table without a mark gets the working tables' mark and
// its ".cpg" is rewritten to name the new page: where the ".cpg" is no plain
// file of its own, neither it nor the table is touched.
TEST(PlantedNames, TheCodePageStampWritesNoCpgThroughWhatIsPlantedAtIt)
{
    for (const Plant& p : kPlants) {
        SCOPED_TRACE(p.what);
        Scene scene;
        const QString table = scene.db(QStringLiteral("Gdal.dbf"));
        writeTable(table, QStringLiteral("URZB.dbf"), 2);
        {
            QFile unmarked(table);
            ASSERT_TRUE(unmarked.open(QIODevice::ReadWrite));
            ASSERT_TRUE(unmarked.seek(29));
            ASSERT_EQ(unmarked.write("\0", 1), 1);
        }
        const QByteArray before = readFile(table);
        const QString cpg = scene.db(QStringLiteral("Gdal.cpg"));
        scene.plant(p.kind, cpg);

        testsupport::RecordingSink sink;
        const StampReport report = StampCodePages(scene.db());
        // A folder or a link that leads nowhere names no page: the table is
        // stamped as one without a ".cpg", and nothing is written at its name.
        const bool named = p.kind != Kind::Folder && p.kind != Kind::DanglingLink;
        EXPECT_EQ(report.failed.contains(table), named) << report.failed.join(QLatin1Char(' ')).toStdString();
        if (named) {
            const QString text = sink.texts().filter(table).value(0);
            EXPECT_TRUE(text.contains(QStringLiteral(".cpg"))) << text.toStdString();
            EXPECT_EQ(readFile(table), before) << "the table was stamped";
        }
        scene.expectLeftAsPlanted();
    }
}

namespace {

// Every letter of a file name in the other case: "PM.dbf.new" -> "pm.DBF.NEW".
QString inOtherCase(const QString& name)
{
    QString other = name;
    for (QChar& c : other)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return other;
}

// The pack of PM.dbf into a table whose fields differ from the table's (a
// wider purpose), so that a statement fills the copy by its name.
service::RebuildStep packThroughAStatement(const Scene& s)
{
    service::RebuildStep step;
    step.folder = s.db();
    step.table = QStringLiteral("PM.dbf");
    step.backup = QStringLiteral("PM.Bak");
    step.fields = layouts::findLayout(u"PM.dbf")->fields;
    for (DbfFieldDef& field : step.fields) {
        if (field.type == DbfType::Character) {
            ++field.length;
            break;
        }
    }
    return step;
}

void importIntoYearTable(const Scene& s)
{
    YearTableImport import;
    import.columns = {QStringLiteral("KVK")};
    import.key = {QStringLiteral("KVK")};
    MemTable rows;
    rows.setFields({{QStringLiteral("KVK"), MemFieldType::Integer, 3, 0}});
    ImportIntoYearTable(import, rows, s.db(QStringLiteral("Zvdb_25.dbf")), s.db(QStringLiteral("Zvdb_25.bak")));
}

bool packPm(const Scene& s)
{
    return service::rebuildTable(service::DocumentPackStep(s.db(), QStringLiteral("PM.dbf"))).rowsKept == 6;
}

struct StageWriter {
    const char* name;  // a name a stage of the writer had, from the scene's root
    const char* what;
    std::function<bool(const Scene&)> write;  // true when it did what it is for
};

const StageWriter kStageWriters[] = {
    {"db/PM.dbf.new", "the pack's copy", packPm},
    {"db/PM.dbf.new", "the pack's copy filled by a statement",
     [](const Scene& s) { return service::rebuildTable(packThroughAStatement(s)).rowsKept == 6; }},
    {"db/PM.Bak.new", "the pack's backup taking its name", packPm},
    {"db/PM.Bak.old", "the earlier backup stepping aside",
     [](const Scene& s) {
         return packPm(s)
                && service::rebuildTable(service::DocumentPackStep(s.db(), QStringLiteral("PM.dbf"))).rowsKept == 6;
     }},
    {"db/PM.dbf.empty", "the clear's empty table from its template",
     [](const Scene& s) {
         return service::DatabaseService(s.db(), kMonday).clearDocuments({service::ClearChoice::Pm});
     }},
    {"db/Pm.Bak.new", "the clear's backup taking its name",
     [](const Scene& s) {
         return service::DatabaseService(s.db(), kMonday).clearDocuments({service::ClearChoice::Pm});
     }},
    {"db/FINZB.dbf.empty", "the clear's empty table from a field list",
     [](const Scene& s) {
         return service::DatabaseService(s.db(), kMonday).clearDocuments({service::ClearChoice::Finzb});
     }},
    {"db/ZminTmp.Dbf.new", "a work table made from its template",
     [](const Scene& s) {
         CopyTableFromTemplate(s.db(), QStringLiteral("Zmin1.Dbf"), QStringLiteral("ZminTmp.Dbf"));
         return true;
     }},
    {"db/Zvdb_25.dbf.new", "a year table made from its template",
     [](const Scene& s) {
         CopyTableFromTemplate(s.db(), QStringLiteral("Zmin1.Dbf"), QStringLiteral("Zvdb_25.dbf"));
         return true;
     }},
    {"db/Zvdb_25.dbf.new", "a table built by statements",
     [](const Scene& s) {
         StagedTable staged(s.db(), QStringLiteral("Zvdb_25.dbf"));
         staged.startFromTemplate(QStringLiteral("Zmin1.Dbf"));
         SqlConnection(s.db()).execute(QStringLiteral("DELETE FROM ") + staged.sqlName());
         staged.place();
         return true;
     }},
    {"db/Klstt.Dbf.new", "the database folder's copy of a reference table",
     [](const Scene& s) {
         RefreshReferenceCopy(s.db(), ReferenceCopy::EconomicCodes);
         return true;
     }},
    {"db/OrderTmp.Dbf.new", "a table created from its fields",
     [](const Scene& s) {
         layouts::createEmptyTable(*layouts::findLayout(u"OrderTmp.Dbf"), s.db());
         return true;
     }},
    {"db/ARCHIVE/PM.dbf.new", "the archive's copy of a table",
     [](const Scene& s) {
         // The scene has but some of the tables archived: PM.dbf is one.
         QDir().mkpath(s.db(QStringLiteral("ARCHIVE")));
         service::DatabaseService(s.db(), kMonday).archiveDocuments();
         return readFile(s.db(QStringLiteral("ARCHIVE/PM.dbf"))) == readFile(s.db(QStringLiteral("PM.dbf")));
     }},
    {"db/NDI/Klstt.Dbf.new", "the reference update's new file",
     [](const Scene& s) {
         ReplaceReferenceTable(s.root(QStringLiteral("medium/Klstt.Dbf")), s.db(QStringLiteral("NDI")));
         return true;
     }},
    {"db/NDI/Klstt.Bak.new", "the reference update's backup taking its name",
     [](const Scene& s) {
         ReplaceReferenceTable(s.root(QStringLiteral("medium/Klstt.Dbf")), s.db(QStringLiteral("NDI")));
         return true;
     }},
    {"db/Zvdb_25.dbf.new", "the year-table import's copy",
     [](const Scene& s) {
         importIntoYearTable(s);
         return true;
     }},
    {"db/Zvdb_25.bak.new", "the year-table import's backup",
     [](const Scene& s) {
         importIntoYearTable(s);
         return true;
     }},
    {"db/Zvdb_25.bak.old", "the year-table import's earlier backup stepping aside",
     [](const Scene& s) {
         importIntoYearTable(s);
         return true;
     }},
};

// A name a file of the program's own has before it is in place.
bool isStageName(const QString& path)
{
    static const QRegularExpression stage(QStringLiteral("\\.[0-9a-f]{16}\\.(new|old)$"));
    return stage.match(path).hasMatch();
}

}  // namespace

// A file of the user's at a name a writer once wrote its new file under
// ("PM.dbf.new"), or at that name in other letters ("pm.DBF.NEW", which
// statements that find tables without regard to case would take for it):
// the writer goes on and does what it is for, the file keeps its bytes, and
// nothing of the writer's own is left beside it; on a file system that
// makes no file without a name as well.
TEST(PlantedNames, AUsersFileAtAStageNameKeepsItsBytesAndTheWriterGoesOn)
{
    for (const int unnamedFileAnswer : {0, EOPNOTSUPP}) {
        for (const StageWriter& writer : kStageWriters) {
            for (const bool otherCase : {false, true}) {
                const QFileInfo stage(QString::fromLatin1(writer.name));
                const QString planted =
                    stage.path() + QLatin1Char('/') + (otherCase ? inOtherCase(stage.fileName()) : stage.fileName());
                SCOPED_TRACE(std::string(writer.what) + " (" + planted.toStdString() + ")"
                             + (unnamedFileAnswer ? ", no file without a name" : ""));
                Scene scene;
                const QString at = scene.root(planted);
                QDir().mkpath(QFileInfo(at).path());
                writeFile(at, "user file");
                const std::map<QString, QByteArray> before = testsupport::FolderContents(scene.root());
                safefiles::setUnnamedFileAnswer(unnamedFileAnswer);
                testsupport::RecordingSink sink;
                sink.answers = {Answer::Yes};
                bool done = false;
                const QString text = said(sink, [&] { done = writer.write(scene); });
                safefiles::setUnnamedFileAnswer(0);
                safefiles::waitForRemovals();

                EXPECT_TRUE(done) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("user file"))) << text.toStdString();
                EXPECT_EQ(readFile(at), QByteArray("user file"));
                for (const auto& [path, bytes] : testsupport::FolderContents(scene.root())) {
                    if (!before.count(path))
                        EXPECT_FALSE(isStageName(path)) << "left beside it: " << path.toStdString();
                }
            }
        }
    }
}
