#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// The arguments of a benchmark over a table: [rows] [runs] [folder]. Without
// a folder the table goes into a temporary one, removed at the end.
class TableBenchArguments {
    QTemporaryDir m_temp;  // made before `folder` takes its path

public:
    TableBenchArguments(int argc, char* argv[], std::int64_t defaultRows, int defaultRuns)
        : rows(argc > 1 ? std::atoll(argv[1]) : defaultRows),
          runs(argc > 2 ? std::atoi(argv[2]) : defaultRuns),
          folder(argc > 3 ? QString::fromLocal8Bit(argv[3]) : m_temp.path())
    {
    }

    const std::int64_t rows;
    const int runs;
    const QString folder;
};
