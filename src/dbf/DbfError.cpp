#include "dbf/DbfError.h"

#include <cerrno>
#include <cstring>

QString systemError(int err)
{
    switch (err) {
    case ENOENT:
        return QStringLiteral("немає такої папки");
    case EACCES:
    case EPERM:
        return QStringLiteral("немає права на запис");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диску немає місця");
    case EROFS:
        return QStringLiteral("носій лише для читання");
    case EISDIR:
        return QStringLiteral("на місці файлу папка");
    case ENOTDIR:
        return QStringLiteral("на місці папки файл");
    case ENAMETOOLONG:
        return QStringLiteral("задовге ім'я");
    case EIO:
        return QStringLiteral("помилка носія");
    case EEXIST:
        return QStringLiteral("файл з таким ім'ям уже є");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл зайнято іншою програмою");
    case EAGAIN:
        return QStringLiteral("файл тимчасово недоступний");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("відкрито забагато файлів");
    case ENOMEM:
        return QStringLiteral("недостатньо пам'яті");
    case EFBIG:
        return QStringLiteral("файл завеликий");
    case ELOOP:
        return QStringLiteral("посилання замкнено в коло");
    case EXDEV:
        return QStringLiteral("файл на іншому носії");
    case ENOTEMPTY:
        return QStringLiteral("папка не порожня");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("пристрій недоступний");
    case ESTALE:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ETIMEDOUT:
    case ENOLINK:
    case EREMOTEIO:
        return QStringLiteral("мережевий носій недоступний");
    case EOPNOTSUPP:
        return QStringLiteral("носій цього не підтримує");
    case EINTR:
        return QStringLiteral("дію перервано");
    default: {
        QString text = QStringLiteral("системна помилка %1").arg(err);
        const QString system = QString::fromLocal8Bit(std::strerror(err));
        if (!system.isEmpty())
            text += QStringLiteral(": ") + system;
        return text;
    }
    }
}
