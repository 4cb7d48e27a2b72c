#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A part made piece by piece while the package is written, never held whole:
// a filled worksheet runs to many megabytes of XML, and every megabyte a
// process touches for the first time costs more than writing it.
class ZipPartWriter {
public:
    virtual ~ZipPartWriter() = default;
    // The exact number of bytes of the part.
    virtual uint64_t size() const = 0;
    // Appends piece `index` (counted from 0) to `out`; false past the last.
    virtual bool piece(size_t index, std::string& out) const = 0;
};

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
    // Replaces or appends a part made by the writer when the package is
    // written (what the writer reads must live until then).
    void setPart(const std::string& name, std::shared_ptr<const ZipPartWriter> writer);
    void removePart(const std::string& name);

    // Writes the package to a new file (through a temporary file beside it,
    // so a failure leaves no half-written workbook). Raises XlsxError.
    void write(const QString& path, int compressionLevel = 6) const;

private:
    struct Part {
        std::string name;
        mutable std::string bytes;  // made from the writer when asked for
        mutable std::shared_ptr<const ZipPartWriter> writer;
    };
    std::vector<Part> m_parts;
};
