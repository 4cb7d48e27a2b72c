#include "PrintedFilesFixture.h"

#include "db/SqlConnection.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QRegularExpression>

PrintedFilesTest::PrintedFilesTest()
{
    printtest::ensureApp();
}

QString PrintedFilesTest::makeFile(const QString& layout, const QString& fileName, const std::vector<QVariantMap>& rows)
{
    const QString path = layouts::createEmptyTable(*layouts::findLayout(layout), files.path(), fileName);
    SqlConnection folder(files.path());
    for (const QVariantMap& row : rows) {
        QStringList names;
        QStringList parameters;
        for (auto it = row.begin(); it != row.end(); ++it) {
            names << it.key();
            parameters << u':' + it.key();
        }
        folder.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                           .arg(fileName, names.join(u", "), parameters.join(u", ")),
                       row);
    }
    return path;
}

PrintFileChooser PrintedFilesTest::choose(const QString& path)
{
    return [this, path](const QString& title, const QString& filter) {
        asked << title + u'|' + filter;
        return path;
    };
}

QString PrintedFilesTest::printedText(const QString& name, int document)
{
    if (int(presenter.documents.size()) <= document) {
        ADD_FAILURE() << "no document " << document << " was printed";
        return QString();
    }
    const QString path = QDir(printtest::outputFolder()).filePath(name + QStringLiteral(".pdf"));
    EXPECT_TRUE(presenter.documents[std::size_t(document)].writePdf(path));
    printtest::writePngPages(path, name);
    return printtest::pdfText(path).replace(QRegularExpression(QStringLiteral("[ \\x{00A0}]+")), QStringLiteral(" "));
}

QStringList PrintedFilesTest::drawn(int document) const
{
    QStringList texts;
    if (int(presenter.documents.size()) <= document) {
        ADD_FAILURE() << "no document " << document << " was printed";
        return texts;
    }
    const ReportDocument& printed = presenter.documents[std::size_t(document)];
    for (int page = 0; page < printed.pageCount(); ++page)
        texts << printed.pageTexts(page);
    return texts;
}

void ExpectAll(const QString& text, const QStringList& parts)
{
    for (const QString& part : parts)
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}
