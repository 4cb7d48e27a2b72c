// torvenix-demodb FOLDER: writes the installed data of the program into a
// folder (the templates, the document tables, a demo reference set in NDI
// and DA2Zur.INI) and a demo estimate with its changes of this year, replacing files of the
// same names.
#include "DemoDatabase.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const char* usage = "Usage: torvenix-demodb FOLDER\n"
                        "Writes the table templates, the document tables, a demo reference set,\n"
                        "DA2Zur.INI and a demo estimate with its changes of this year into FOLDER (created when\n"
                        "missing).\n";
    if (args.size() == 2 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    // An argument that starts with "-" is an option mistyped, never a folder
    // to fill with tables (a folder of that name is given as ./-name).
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        if (args.size() == 2)
            std::fprintf(stderr, "torvenix-demodb: unknown option %s\n", qUtf8Printable(args.at(1)));
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        // One reading of the day: a run across New Year's midnight still
        // writes the estimates and the changes of one year.
        const QDate today = QDate::currentDate();
        QStringList written = writeDemoDatabase(args.at(1));
        written << writeDemoEstimates(args.at(1), today);
        written << writeDemoChanges(args.at(1), today);
        std::printf("torvenix-demodb: %lld tables written into %s\n", static_cast<long long>(written.size()),
                    qUtf8Printable(args.at(1)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvenix-demodb: %s\n", e.what());
        return 1;
    }
}
