#include "budget/certificates/prints/CertificateTitle.h"

#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintRules.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"


using namespace estimateprint;

namespace changereport {

CertificateTitle CertificateTitleOf(const BandContext& band, const EstimatePrintSources& sources, bool zeroCodesEmpty)
{
    const ProgramValues& program = Program();
    const QString& vidB = program.VidB;
    const bool state = vidB == QStringLiteral("ДБ");
    const QVariant kvk = band.value(QStringLiteral("Kvkr"));
    const QVariant kpk = band.value(QStringLiteral("Kpkr"));
    const QVariant kfk = band.value(QStringLiteral("Kfkr"));
    CertificateTitle title;
    title.budgetKind = state ? QStringLiteral("державний бюджет") : QStringLiteral("місцевий");
    title.kokpo = band.value(QStringLiteral("N_kokpo")).toString().trimmed();
    title.institution = FixUkrLetters(band.value(QStringLiteral("N_kpol")).toString()).trimmed();
    title.kvk = KvkText(kvk, vidB);
    title.department = MainManagerName(sources, kvk.toLongLong(), vidB, program.NameR, WithoutLocalCodes::Empty);
    const QString name = ProgrammeOrFunctionName(sources, vidB, kpk.toLongLong(), kfk.toLongLong());
    const bool zero = (vidB == QStringLiteral("ТКВМБ") ? kfk : kpk).toLongLong() == 0;
    const QString code = zeroCodesEmpty && zero ? QString() : ProgrammeCodeText(kpk, kfk, vidB);
    if (state) {
        title.stateCode = code;
        title.stateName = name;
    } else {
        title.localCode = code;
        title.localName = name;
    }
    return title;
}

void WriteCertificateTitle(BandContext& band, const CertificateTitle& title)
{
    const std::pair<const char*, const QString*> texts[] = {
        {"qrBudgetKind", &title.budgetKind}, {"qrKokpo", &title.kokpo},
        {"qrNkpol", &title.institution},     {"qrKvk", &title.kvk},
        {"qrNameVk", &title.department},     {"qrKpk", &title.stateCode},
        {"qrNameKpk", &title.stateName},     {"qrKpkMb", &title.localCode},
        {"qrNameKpkMb", &title.localName}};
    for (const auto& [name, text] : texts)
        band.element(QLatin1String(name)).text = *text;
}

CertificateTitle WriteApprovedCertificateHead(BandContext& band, const EstimatePrintSources& sources,
                                              bool zeroCodesEmpty, const QDate& day)
{
    const CertificateTitle title = CertificateTitleOf(band, sources, zeroCodesEmpty);
    WriteCertificateTitle(band, title);
    WriteApprover(band);
    band.element(QStringLiteral("qrYear")).text = YearLine(day.year());
    return title;
}

void FitDown(BandContext& band, const QStringList& fields, double height)
{
    for (const QString& field : fields)
        band.element(field).rect.setHeight(height);
}

void FitAbove(BandContext& band, const QString& field, double height, const QString& line, double gap,
              const QStringList& alongside)
{
    const double bottom = band.element(line).rect.top() - gap;
    ElementState& f = band.element(field);
    f.rect.setTop(bottom - height);
    f.rect.setHeight(height);
    for (const QString& other : alongside)
        band.element(other).rect.moveTop(f.rect.top());
}

void FitProgrammeNames(BandContext& band, double height, double gap, ProgrammeLines lines)
{
    const bool state = Program().VidB == QStringLiteral("ДБ");
    if (state || lines == ProgrammeLines::Both)
        FitAbove(band, QStringLiteral("qrNameKpk"), height, QStringLiteral("lnNameKpk"), gap,
                 {QStringLiteral("qrKpk")});
    if (!state || lines == ProgrammeLines::Both)
        FitAbove(band, QStringLiteral("qrNameKpkMb"), height, QStringLiteral("lnNameKpkMb"), gap,
                 {QStringLiteral("qrKpkMb")});
}

}  // namespace changereport
