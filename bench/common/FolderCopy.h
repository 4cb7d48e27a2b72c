#pragma once

#include <QString>

namespace bench {

// Copies the folder `from` with everything in it to `to` (made when missing).
void copyFolder(const QString& from, const QString& to);

}  // namespace bench
