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
    if (args.size() != 2) {
        std::fprintf(stderr, "Usage: torvenix-demodb FOLDER\n"
                             "Writes the table templates, the document tables, a demo reference set,\n"
                             "DA2Zur.INI and a demo estimate with its changes of this year into FOLDER (created when\n"
                             "missing).\n");
        return 2;
    }
    try {
        QStringList written = writeDemoDatabase(args.at(1));
        written << writeDemoEstimates(args.at(1), QDate::currentDate());
        written << writeDemoChanges(args.at(1), QDate::currentDate());
        std::printf("torvenix-demodb: %lld tables written into %s\n", static_cast<long long>(written.size()),
                    qUtf8Printable(args.at(1)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvenix-demodb: %s\n", e.what());
        return 1;
    }
}
