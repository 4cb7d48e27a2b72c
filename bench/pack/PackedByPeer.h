#pragma once

#include <QByteArray>

// What a pack makes of a dBase table, made by the pack's peer from the
// table's bytes alone: its header with the count of the records kept, the
// records not marked deleted in their order, the end-of-file mark. The
// program's pack is set beside it, every value of every row.
QByteArray packedByPeer(const QByteArray& table);
