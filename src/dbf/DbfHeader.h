#pragma once

#include "dbf/DbfField.h"

#include <QByteArray>
#include <QDate>

#include <cstdint>

inline constexpr int kDbfPrefixSize = 32;
inline constexpr int kDbfDescriptorSize = 32;
inline constexpr char kDbfHeaderTerminator = 0x0D;
inline constexpr char kDbfEndOfFile = 0x1A;
inline constexpr int kDbfCodePageByte = 29;
inline constexpr int kDbfTableFlagsByte = 28;
// Bit 0 of the table flags: readers open an index file kept beside the
// table with it (dBase's production .mdx, FoxPro's structural .cdx).
inline constexpr std::uint8_t kDbfIndexBesideFlag = 0x01;

// The header of a dBase table: the 32-byte prefix and the field descriptors.
struct DbfHeader {
    std::uint8_t version = 3;
    QDate lastUpdate;
    std::int64_t recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    std::uint8_t codePageMark = 0;
    std::uint8_t tableFlags = 0;
    DbfFields fields;

    // Checks the header against itself and against the file size and throws a
    // DbfError naming `path` on the first inconsistency. `data` holds the first
    // `size` bytes of the file.
    static DbfHeader parse(const char* data, std::int64_t size, std::int64_t fileSize, const QString& path);

    // What a prefix declares, read before the whole header is.
    static int declaredHeaderLength(const char* prefix);
    static int declaredRecordLength(const char* prefix);
    static std::int64_t declaredRecordCount(const char* prefix);

    // The header bytes of a new empty table, terminator included, without the
    // end-of-file byte.
    static QByteArray build(const DbfFieldDefs& defs, std::uint8_t codePageMark, const QDate& date,
                            std::uint8_t version = 3);

    std::int64_t dataEnd() const { return headerLength + recordCount * std::int64_t(recordLength); }
};

// Writes year, month and day of `date` the way byte 1 to 3 of the header hold them.
void putHeaderDate(char* threeBytes, const QDate& date);
// Checks a field definition and throws a DbfError naming `path` when it cannot be stored.
void checkFieldDef(const DbfFieldDef& def, const QString& path);
// Refuses (DbfError naming both files) to change the table at `path` when
// its header tells readers to open an index kept beside it and that index
// is there: the program does not keep another program's index, and a
// record it wrote, added, marked deleted, moved or recoded would be
// missing from it, or found there under its old key, by every reader that
// goes through it. The flag without the file names nothing that could go
// stale.
void refuseIndexBeside(const QString& path, const DbfHeader& header);
