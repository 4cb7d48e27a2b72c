#include "reference/CertificateLists.h"

#include "db/MemTable.h"
#include "reference/ReferenceCopies.h"

namespace {

constexpr int kUnmarked = 0;
constexpr int kMarked = 4;

}  // namespace

QString CurrentCertificate(const MemTable& certificates)
{
    return CurrentKeyText(certificates, QStringLiteral("NOM"));
}

int CurrentKpol(const MemTable& managers)
{
    return CurrentKeyText(managers, QStringLiteral("Kpol")).toInt();
}

bool ToggleCertificateMark(MemTable& certificates)
{
    if (certificates.currentRow() < 0)
        return false;
    const QVariant mark = certificates.fieldValue(u"OP");
    const bool empty = !mark.isValid() || mark.isNull() || mark.toString().trimmed().isEmpty();
    const int state = empty ? kUnmarked : mark.toInt();
    if (state != kUnmarked && state != kMarked)
        return true;
    certificates.edit();
    certificates.setFieldValue(u"OP", state == kMarked ? kUnmarked : kMarked);
    certificates.post();
    return true;
}
