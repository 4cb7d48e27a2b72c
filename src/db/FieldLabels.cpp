#include "db/FieldLabels.h"

namespace {

// The program runs its windows on one thread; each thread has its own.
thread_local FieldLabelScope* innermost = nullptr;

}  // namespace

FieldLabels::FieldLabels(std::initializer_list<std::pair<QString, QString>> columnsAndCaptions)
{
    for (const auto& [column, caption] : columnsAndCaptions)
        add(column, caption);
}

void FieldLabels::add(const QString& column, const QString& caption)
{
    m_captions.insert(column.toUpper(), caption);
}

QString FieldLabels::captionOf(const QString& column) const
{
    return m_captions.value(column.toUpper());
}

FieldLabelScope::FieldLabelScope(const FieldLabels& labels) : m_labels(labels), m_outer(innermost)
{
    innermost = this;
}

FieldLabelScope::~FieldLabelScope()
{
    innermost = m_outer;
}

QString FieldLabelScope::captionOf(const QString& column)
{
    for (const FieldLabelScope* scope = innermost; scope; scope = scope->m_outer) {
        const QString caption = scope->m_labels.captionOf(column);
        if (!caption.isEmpty())
            return caption;
    }
    return {};
}
