#pragma once

#include <QIcon>
#include <QVariant>

// The image of a row's state in a register or list (OP of the documents, the
// export mark of certificates): a changed row (1), a new one (2), a deleted
// one (3), a marked one (4); an empty value and other states show nothing.
QIcon RowStateIcon(const QVariant& op);
