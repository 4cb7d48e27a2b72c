#pragma once

#include <QString>

#include <cstring>
#include <stdexcept>

// What part of a damaged file a failure found wrong, for callers that
// report the two apart (TDBF's header and record messages).
enum class DbfDamage { None, Header, Records };

// A failure of the dBase engine. The message names the file and is meant for
// the user as it stands.
class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& message, DbfDamage damage = DbfDamage::None)
        : std::runtime_error(message.toStdString()), m_message(message), m_damage(damage)
    {
    }
    const QString& message() const { return m_message; }
    DbfDamage damage() const { return m_damage; }

private:
    QString m_message;
    DbfDamage m_damage;
};

// The system's text for an errno value, for the messages of failed file
// operations.
inline QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
