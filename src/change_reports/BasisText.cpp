#include "change_reports/BasisText.h"

QString DefaultBasisText(int editMode)
{
    switch (editMode) {
    case kMinistryBasisMode: return QStringLiteral("Згідно довідки Мінфіну");
    case kMainManagerBasisMode: return QStringLiteral("Згідно довідки головного розпорядника");
    default: return QString();
    }
}

QString BasisTextOnShow(const QString& stored, int editMode)
{
    return stored.trimmed().isEmpty() ? DefaultBasisText(editMode) : stored;
}
