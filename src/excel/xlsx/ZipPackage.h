#pragma once

#include <QString>

#include <cstdint>
#include <functional>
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

// The parts of an Office Open XML package in their order. A package read
// from a file takes into memory only the parts asked for (part()), each up
// to kPartLimit bytes once expanded and all of them together up to
// kPackageLimit: a template of a few megabytes may expand a thousandfold.
// The parts nobody asked for go into the written package as they were
// compressed, never expanded. Entries whose names could leave the package
// (absolute, "..", a backslash) are dropped when it is read.
class ZipPackage {
public:
    // What one part, and all parts read from a file together, may expand to.
    static constexpr std::uint64_t kPartLimit = 128ull << 20;
    static constexpr std::uint64_t kPackageLimit = 256ull << 20;

    ZipPackage();
    ~ZipPackage();
    ZipPackage(ZipPackage&&) noexcept;
    ZipPackage& operator=(ZipPackage&&) noexcept;

    // Opens the file and lists its parts; raises XlsxError when it is no
    // archive. The file stays open for the parts read later and for write().
    static ZipPackage read(const QString& path);

    bool contains(const std::string& name) const;
    // The bytes of a part; raises XlsxError when it is missing, damaged or
    // expands past the limits.
    const std::string& part(const std::string& name) const;
    // Replaces or appends a part.
    void setPart(const std::string& name, std::string bytes);
    // Replaces or appends a part made by the writer when the package is
    // written (what the writer reads must live until then).
    void setPart(const std::string& name, std::shared_ptr<const ZipPartWriter> writer);
    void removePart(const std::string& name);

    // How many bytes the parts read from the file took once expanded.
    std::uint64_t expandedBytes() const { return m_expanded; }

    // Writes the package as the whole new contents of the file `path`,
    // created or replaced (safefiles::writeWholeFile: written beside it and
    // renamed over it, so a failure leaves no half-written workbook). Raises
    // XlsxError, or DbfError when the file cannot be made or named.
    void write(const QString& path, int compressionLevel = 6) const;
    // Writes the package as a new file under the first free name of
    // nameFor(1), nameFor(2), ..., never in the place of anything
    // (safefiles::writeNewFile), and returns that name. Raises XlsxError
    // when the package cannot be written, DbfError when the file cannot be
    // made or named, in the same words, naming nameFor(1).
    QString writeNew(const std::function<QString(int n)>& nameFor, int compressionLevel = 6) const;

private:
    struct Source;
    struct Part {
        std::string name;
        mutable std::string bytes;  // made from the writer, or read from the file, when asked for
        mutable std::shared_ptr<const ZipPartWriter> writer;
        std::int64_t entry = -1;   // its entry in the file read, while unchanged
        mutable bool held = true;  // the bytes are in memory
    };
    void expand(const Part& part) const;
    // Writes the package into the new, empty file open at `fd`; a failure
    // is told naming `toldAs`.
    void writeInto(int fd, const QString& toldAs, int compressionLevel) const;

    std::vector<Part> m_parts;
    std::shared_ptr<Source> m_source;  // the file read, open
    QString m_path;
    mutable std::uint64_t m_expanded = 0;
};
