#pragma once

// Where the fuzz targets put their input: a folder of the run's own, made
// once, whose files each input overwrites.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzfiles {

// The run's folder (made on first use).
const QString& folder();
// Writes the bytes as the named file of the folder; its full path.
QString write(const QString& name, const std::uint8_t* data, std::size_t size);

}  // namespace fuzzfiles
