// Writes the report templates into the folder given as the argument.
#include "excel/templates/TemplateWriter.h"
#include "excel/xlsx/XlsxError.h"

#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        for (const templates::Template& t : templates::allTemplates())
            templates::buildTemplate(t).write(folder.filePath(QString::fromStdString(t.file)), 9);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
