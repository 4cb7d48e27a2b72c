// A second copy of the program, as far as the database folder goes: opens
// the folder given as the program does and says "opened" or "refused" (the
// message it was told goes to stderr). An opened folder is held until
// stdin ends, as a running program holds it.
#include "app/DatabaseFolder.h"
#include "datamodule/Tdm.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    createDataModule();
    int status = 0;
    {
        DatabaseFolder folder(dm(), QString());
        const bool opened = folder.change(QString::fromLocal8Bit(argv[1]));
        std::printf(opened ? "opened\n" : "refused\n");
        std::fflush(stdout);
        if (opened) {
            while (std::getchar() != EOF) {
            }
        } else {
            status = 1;
        }
    }
    destroyDataModule();
    return status;
}
