#pragma once

#include <QString>

#include <cstring>
#include <stdexcept>

// A failure of the dBase engine. The message names the file and is meant for
// the user as it stands.
class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The system's text for an errno value, for the messages of failed file
// operations.
inline QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
