#pragma once

#include <QIcon>
#include <QVariant>

// The image of a document row's state (its OP): a new row (2), a changed one
// (1), a deleted one (3), a marked one (4); other states show nothing.
QIcon DocumentStateIcon(const QVariant& op);
