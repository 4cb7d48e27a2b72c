#pragma once

#include <QString>

#include <stdexcept>

// A workbook that cannot be read, changed or written; the message names the
// file or the part and is shown to the user as it stands.
class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
