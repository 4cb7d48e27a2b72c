// Puts an archived distribution in the place of the current one in the
// folder given (Vdd.dbf from the template Zvdd.Dbf and the lines of a
// number in VddArh.dbf) and says when it starts and ends; the crash test
// kills it somewhere in between.
#include "db/SqlConnection.h"
#include "dbf/DbfError.h"
#include "distribution/DistributionTables.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    try {
        SqlConnection database(QString::fromLocal8Bit(argv[1]));
        std::printf("ready\n");
        std::fflush(stdout);
        DistributionTables::ReplaceCurrentWithArchived(database, std::atoi(argv[2]));
    } catch (const DbfError& e) {
        std::printf("error: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
