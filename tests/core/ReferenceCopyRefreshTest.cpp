// The database folder's copy of a reference table holds the reference's
// bytes after a refresh, whatever the files' times say: a reference put
// there with its publisher's older time, two writes within one step of a
// file system that keeps whole seconds. A copy that holds them already is
// left as it is: not written, its times unchanged, its lock not waited for.
#include "core/tables/WorkTables.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFileState.h"
#include "support/LockHolder.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

void setModified(const QString& path, const QDateTime& at)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
}

// The reference's time, a whole second as such a file system keeps it.
const QDateTime kWritten = QDateTime::fromSecsSinceEpoch(1767225600);

// A database folder with NDI, the reference written at kWritten.
struct Scene {
    testsupport::TempFolder dir;
    QString reference;
    QString copy;

    Scene()
    {
        const QString name = ReferenceCopyName(ReferenceCopy::EconomicCodes);
        EXPECT_TRUE(QDir().mkpath(dir.file(QStringLiteral("NDI"))));
        reference = dir.file(QStringLiteral("NDI/") + name);
        copy = dir.file(name);
        testsupport::writeFile(reference, "reference");
        setModified(reference, kWritten);
    }
    void refresh() const { RefreshReferenceCopy(dir.path(), ReferenceCopy::EconomicCodes); }
    // A copy of `bytes`, written `after` seconds after the reference.
    void writeCopy(const QByteArray& bytes, int after) const
    {
        testsupport::writeFile(copy, bytes);
        setModified(copy, kWritten.addSecs(after));
    }
    // A link at the copy's name to a file of `bytes` written `after` seconds
    // after the reference.
    void linkCopy(const QByteArray& bytes, int after) const
    {
        const QString elsewhere = dir.file(QStringLiteral("elsewhere.dbf"));
        testsupport::writeFile(elsewhere, bytes);
        setModified(elsewhere, kWritten.addSecs(after));
        EXPECT_TRUE(QFile::link(elsewhere, copy));
    }
};

}  // namespace

TEST(ReferenceCopyRefresh, TheCopyHoldsTheReferencesBytesWhateverTheTimesSay)
{
    enum class Outcome { Replaced, Kept, Refused };
    const struct {
        const char* what;
        std::function<void(const Scene&)> arrange;
        Outcome outcome;
    } cases[] = {
        {"no copy yet", [](const Scene&) {}, Outcome::Replaced},
        {"a copy of other bytes made before", [](const Scene& s) { s.writeCopy("copy", -5); }, Outcome::Replaced},
        {"a copy of other bytes made within the second of the reference's write",
         [](const Scene& s) { s.writeCopy("copy", 0); }, Outcome::Replaced},
        {"a copy of other bytes made after", [](const Scene& s) { s.writeCopy("copy", 1); }, Outcome::Replaced},
        {"the reference replaced since by another table that keeps an older time",
         [](const Scene& s) {
             s.refresh();
             testsupport::writeFile(s.reference, "another table");
             setModified(s.reference, kWritten.addSecs(-3600));
         },
         Outcome::Replaced},
        {"the reference rewritten at its size within the second the copy keeps",
         [](const Scene& s) {
             s.refresh();
             setModified(s.copy, kWritten);
             testsupport::writeFile(s.reference, "REFERENCE");
             setModified(s.reference, kWritten);
         },
         Outcome::Replaced},
        {"a copy of the reference's bytes made before", [](const Scene& s) { s.writeCopy("reference", -5); },
         Outcome::Kept},
        {"a copy of the reference's bytes made within the second of its write",
         [](const Scene& s) { s.writeCopy("reference", 0); }, Outcome::Kept},
        {"a copy of the reference's bytes made after", [](const Scene& s) { s.writeCopy("reference", 1); },
         Outcome::Kept},
        {"the copy a refresh made", [](const Scene& s) { s.refresh(); }, Outcome::Kept},
        {"a link at the copy's name to a newer file of the reference's bytes",
         [](const Scene& s) { s.linkCopy("reference", 1); }, Outcome::Refused},
        {"a link at the copy's name to an older file of other bytes", [](const Scene& s) { s.linkCopy("copy", -5); },
         Outcome::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Scene s;
        c.arrange(s);
        const QByteArray reference = testsupport::readFile(s.reference);
        switch (c.outcome) {
        case Outcome::Replaced:
            s.refresh();
            EXPECT_EQ(testsupport::readFile(s.copy), reference);
            break;
        case Outcome::Kept: {
            const auto before = filestate::at(s.copy);
            ASSERT_TRUE(before);
            // Another program keeps the copy's lock: a refresh that meant
            // to write the copy would wait for it and be refused.
            testsupport::RecordLockHolder other(s.copy);
            ASSERT_TRUE(other.holding());
            const testsupport::LockWait wait(std::chrono::milliseconds(200));
            EXPECT_NO_THROW(s.refresh());
            other.release();
            EXPECT_EQ(filestate::at(s.copy), before) << "the copy was written or its times moved";
            EXPECT_EQ(testsupport::readFile(s.copy), reference);
            break;
        }
        case Outcome::Refused: {
            const QString elsewhere = QFileInfo(s.copy).symLinkTarget();
            const QByteArray linked = testsupport::readFile(elsewhere);
            EXPECT_THROW(s.refresh(), DbfError);
            EXPECT_EQ(QFileInfo(s.copy).symLinkTarget(), elsewhere);
            EXPECT_EQ(testsupport::readFile(elsewhere), linked);
            break;
        }
        }
    }
}
