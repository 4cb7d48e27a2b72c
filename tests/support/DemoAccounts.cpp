#include "support/DemoAccounts.h"

#include "demodb/DemoCodes.h"

namespace testsupport {

QString iban(const QString& bank, const QString& account19)
{
    return ibanOf(bank, account19);
}

QString generalAccount()
{
    return iban(QStringLiteral("614053"), QStringLiteral("0343122301010000012"));
}

QString transferAccount()
{
    return iban(QStringLiteral("614053"), QStringLiteral("0344220611010000021"));
}

QString payeeAccount()
{
    return classicAccount(QStringLiteral("322313"), QStringLiteral("26000233566001"));
}

QString payeeCode()
{
    return edrpouOf(QStringLiteral("3204871"));
}

}  // namespace testsupport
