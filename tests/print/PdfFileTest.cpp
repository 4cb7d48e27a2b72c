// A print saved as PDF is a file of the program's own: written beside the
// chosen name and renamed over it, never through a link, a second name of
// another's file or a pipe standing there, nor over a file marked read-only.
#include "PrintTestSupport.h"

#include "support/FolderContents.h"
#include "support/TestSupport.h"

#include "print/ui/ReportPreview.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using testsupport::FolderContents;
using testsupport::FolderTimes;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// A print of one page with one line of text.
ReportDocument onePage()
{
    ReportDocument doc;
    doc.caption = QStringLiteral("Реєстр");
    doc.fonts.push_back(QFont(QStringLiteral("Arial"), 10));
    doc.addPage(QPageLayout::Portrait, 96,
                {{PageItem::Kind::Text, QRectF(40, 40, 300, 20), QStringLiteral("Сторінка"), 0,
                  int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), 1}});
    return doc;
}

// The two roads of a print into a PDF file: the preview's "Save PDF", and
// a printer the print dialog set to print into a file.
const struct Road {
    const char* what;
    std::function<bool(const ReportDocument&, const QString& pdf, QString* error)> write;
} kRoads[] = {
    {"saved as PDF",
     [](const ReportDocument& doc, const QString& pdf, QString* error) { return doc.writePdf(pdf, error); }},
    {"printed into a file",
     [](const ReportDocument& doc, const QString& pdf, QString* error) {
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(pdf);
         return PrintOnPrinter(doc, printer, error);
     }},
};

TEST(PdfFile, WhatStandsAtTheChosenNameIsRefusedAndStaysAsFound)
{
    printtest::ensureApp();
    const struct Case {
        const char* what;
        // Plants the entry at `pdf`; `theirs` is another's file elsewhere.
        std::function<void(const QString& pdf, const QString& theirs)> plant;
    } cases[] = {
        {"a link to another's file",
         [](const QString& pdf, const QString& theirs) {
             ASSERT_EQ(::symlink(native(theirs).constData(), native(pdf).constData()), 0);
         }},
        {"a link to a name not taken yet",
         [](const QString& pdf, const QString& theirs) {
             ASSERT_EQ(::symlink(native(theirs + QStringLiteral(".pdf")).constData(), native(pdf).constData()), 0);
         }},
        {"a second name of another's file",
         [](const QString& pdf, const QString& theirs) {
             ASSERT_EQ(::link(native(theirs).constData(), native(pdf).constData()), 0);
         }},
        {"a pipe", [](const QString& pdf, const QString&) { ASSERT_EQ(::mkfifo(native(pdf).constData(), 0644), 0); }},
        {"a file marked read-only",
         [](const QString& pdf, const QString&) {
             testsupport::writeFile(pdf, "an earlier print");
             ASSERT_EQ(::chmod(native(pdf).constData(), 0444), 0);
         }},
    };
    for (const Road& road : kRoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(road.what);
            SCOPED_TRACE(c.what);
            QTemporaryDir dir;
            const QString out = dir.filePath(QStringLiteral("out"));
            const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
            ASSERT_TRUE(QDir().mkpath(out) && QDir().mkpath(elsewhere));
            const QString theirs = QDir(elsewhere).filePath(QStringLiteral("theirs"));
            testsupport::writeFile(theirs, "another's file");
            const QString pdf = QDir(out).filePath(QStringLiteral("print.pdf"));
            c.plant(pdf, theirs);
            // A reader waits at a pipe, so that a write into it would not hold
            // the test but land there.
            struct stat planted {};
            ::lstat(native(pdf).constData(), &planted);
            const int reader =
                S_ISFIFO(planted.st_mode) ? ::open(native(pdf).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            const auto found = FolderContents(dir.path(), FolderTimes::Compared);

            QString error;
            EXPECT_FALSE(road.write(onePage(), pdf, &error));
            EXPECT_TRUE(error.contains(pdf)) << error.toStdString();
            EXPECT_EQ(FolderContents(dir.path(), FolderTimes::Compared), found);
            if (reader >= 0) {
                char byte = 0;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into what stands there";
                ::close(reader);
            }
        }
    }
}

void replacesAnEarlierPrint(const Road& road)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    testsupport::writeFile(pdf, "an earlier print");
    ASSERT_EQ(::chmod(native(pdf).constData(), 0640), 0);
    // Shared with a group, which the new print keeps.
    const gid_t group = testsupport::AnotherGroup();
    ASSERT_EQ(::chown(native(pdf).constData(), uid_t(-1), group), 0);
    // One who has the earlier print open (a viewer) keeps reading it whole.
    const int viewer = ::open(native(pdf).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(viewer, 0);

    QString error;
    ASSERT_TRUE(road.write(onePage(), pdf, &error)) << error.toStdString();

    EXPECT_TRUE(testsupport::readFile(pdf).startsWith("%PDF-"));
    struct stat st {};
    ASSERT_EQ(::stat(native(pdf).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_gid, group);
    char seen[64] = {};
    EXPECT_EQ(::pread(viewer, seen, sizeof seen, 0), ssize_t(16));
    EXPECT_EQ(QByteArray(seen), QByteArray("an earlier print"));
    ::close(viewer);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("print.pdf")})
        << "nothing is left beside it";
}

TEST(PdfFile, AnEarlierPrintIsReplacedWholeAndKeepsItsPermissions)
{
    printtest::ensureApp();
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.what);
        replacesAnEarlierPrint(road);
    }
}

}  // namespace
