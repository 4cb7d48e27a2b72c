#pragma once

#include <QString>

#include <string>
#include <vector>

// The parts of an Office Open XML package, held in memory in their order.
class ZipPackage {
public:
    // Reads every part of the file; raises XlsxError when it is no archive.
    static ZipPackage read(const QString& path);

    bool contains(const std::string& name) const;
    // The bytes of a part; raises XlsxError when it is missing.
    const std::string& part(const std::string& name) const;
    // Replaces or appends a part.
    void setPart(const std::string& name, std::string bytes);
    void removePart(const std::string& name);

    // Writes the package to a new file (through a temporary file beside it,
    // so a failure leaves no half-written workbook). Raises XlsxError.
    void write(const QString& path, int compressionLevel = 6) const;

private:
    struct Part {
        std::string name;
        std::string bytes;
    };
    std::vector<Part> m_parts;
};
