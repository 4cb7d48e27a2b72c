// A second copy of the program, as far as the database folder goes: opens
// the folder given, or without one its own folder as the program does at
// its start, and says "opened" or "refused" (the message it was told goes
// to stderr). An opened folder is held until stdin ends, as a running
// program holds it.
#include "app/DatabaseFolder.h"
#include "core/values/TextRoutines.h"
#include "datamodule/Tdm.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    createDataModule();
    int status = 0;
    {
        DatabaseFolder folder(dm(), QString());
        const bool opened = folder.change(argc < 2 ? AppFolder() : QString::fromLocal8Bit(argv[1]));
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
