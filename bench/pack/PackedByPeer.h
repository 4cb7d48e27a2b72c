#pragma once

// What a pack makes of a dBase table, made by the pack's peer from the
// table's bytes alone, read from `in` and written to `out` a block of
// records at a time through two buffers it reuses: the header with the
// count of the records kept, the records not marked deleted in their order,
// the end-of-file mark. The program's pack is set beside it, every value of
// every row. False when the table could not be read or its copy written.
bool packByPeer(int in, int out);
