#include "support/TestSupport.h"

#include "core/ProgramValues.h"
#include "core/XBaseRoutines.h"
#include "dbf/DbfError.h"
#include "dbf/DbfFile.h"

#include <QDir>

#include <gtest/gtest.h>

using testsupport::TempFolder;

TEST(XBaseRoutines, CreateFromFieldListOpenCopyAndReportMissing)
{
    TempFolder dir;
    QDir(dir.path()).mkdir(QStringLiteral("NDI"));
    Program().DbDir = dir.path() + QLatin1Char('/');
    testsupport::RecordingSink sink;

    QString why;
    ASSERT_TRUE(CreateDbfTable(QStringLiteral("src.dbf"), QStringLiteral("KEKV;N;4;0;\r\nNAME;C;20;0\r\nSUMA;N;15;2;\r\nD;D;8;0;"),
                               1, true, &why)) << why.toStdString();
    ASSERT_TRUE(CreateDbTable(QStringLiteral("dst.dbf"), QStringLiteral("NAME;C;20;0;\r\nKEKV;N;4;0;\r\n"), 2));
    QString error;
    EXPECT_FALSE(CreateDbTable(QStringLiteral("bad.dbf"), QStringLiteral("NAME;Q;20;0;"), 1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(DbfFile::open(dir.file(QStringLiteral("NDI/src.dbf"))).header().codePageMark, 0x65);

    DbfTable src;
    ASSERT_TRUE(OpenXBaseTableIn(src, QStringLiteral("SRC.DBF"), true));
    src.append();
    src.setValue(QStringLiteral("KEKV"), 2240);
    src.setValue(QStringLiteral("NAME"), QStringLiteral("Оплата послуг"));
    src.post();
    DbfTable dst;
    ASSERT_TRUE(OpenDbXBaseTable(dst, QStringLiteral("dst.dbf")));
    CopyFieldValues(src, dst, QStringLiteral("NAME;KEKV;"), true);
    ASSERT_TRUE(dst.first());
    EXPECT_EQ(dst.value(QStringLiteral("NAME")).toString(), QStringLiteral("Оплата послуг"));
    EXPECT_EQ(dst.value(QStringLiteral("KEKV")).toLongLong(), 2240);
    EXPECT_THROW(CopyFieldValues(src, dst, QStringLiteral("SUMA"), true), DbfError);  // no such target field

    DbfTable missing;
    EXPECT_FALSE(OpenXBaseTableIn(missing, QStringLiteral("Accounts.dbf"), true));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("Файл ACCOUNTS.DBF не знайдено!\nПеревірте його існування в папці ...\\NDI"));
    DbfTable closed;
    EXPECT_THROW(CopyFieldValues(closed, dst, QStringLiteral("NAME"), true), DbfError);
}
