#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// The database folder of a region's main fund manager, generated for the
// benchmarks of estimates, changes, the plan of use and distributions: the
// demo generator's templates, reference set and settings (the state budget,
// departmental code 230, summary estimates), with year tables of this year
// filled from a fixed seed, so that every run on every machine gets the same
// rows. At scale 1:
//   - 2,000 institutions in Fpo.dbf over the 27 district departments of one
//     region (NDI's Uor.dbf), two programmes each out of 24 in four groups;
//   - Zvdb_yy.dbf: 100,000 estimate rows, 25 per programme (13 annual rows,
//     8 rows of the general fund's plan and 4 of the special fund's);
//   - Rvdb_yy.dbf: the annual schedule, one row per programme and code;
//   - Zminv_yy.dbf: 50,000 change rows by 250 certificates of the Ministry
//     of Finance (Dvdrv_yy.dbf, Dvdmv_yy.dbf);
//   - Pvdb_yy.dbf: 100,000 plan of use rows, laid out as the estimate, under
//     three economic codes of the allocations (KEKVB);
//   - Vdd.dbf: one distribution of 20,000 lines.
// Scale 10 is the same times ten, the departments and programmes as they are.
namespace bench {

struct RegionSize {
    int scale = 1;

    std::int64_t institutions() const { return 2000 * std::int64_t(scale); }
    std::int64_t estimateRows() const { return 100000 * std::int64_t(scale); }
    std::int64_t changeRows() const { return 50000 * std::int64_t(scale); }
    std::int64_t planOfUseRows() const { return 100000 * std::int64_t(scale); }
    std::int64_t distributionLines() const { return 20000 * std::int64_t(scale); }
};

// The folder of that size under `cacheRoot` ("region-10x"), written when it
// is missing or was written for another year or by another version of this
// generator, and taken as it is otherwise; the year tables are those of
// `today`'s year. Says on standard output what it does. Throws
// (std::exception) with a message naming the file.
QString regionFolder(const QString& cacheRoot, const RegionSize& size, const QDate& today);

}  // namespace bench
