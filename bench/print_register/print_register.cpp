// The register of 5,000 payment orders (with its totals by economic code)
// laid out and written to PDF by the report engine, beside the same text
// written to PDF through QTextDocument, in one run. Goal: the engine takes
// no more than twice as long.
// Usage: print_register [orders] [folder]  (the PDFs stay in the folder when one is given)
#include "print/payments/PaymentRegisterPrint.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

TableDataSet makeOrders(int count)
{
    TableDataSet orders({"ND", "DA", "MFOP", "NLSA", "NAMER", "SK", "S", "KEKV", "S1", "KEKV1", "S2", "KEKV2",
                         "S3", "KEKV3", "S4", "MFO", "NLSK", "IBANK", "POLUT", "NDOC"});
    const int codes[] = {2210, 2240, 2250, 2271, 2272, 2273, 2274, 2282, 2730, 3110};
    for (int i = 0; i < count; ++i) {
        const double s1 = 100 + (i * 37 % 100000) / 100.0;
        const double s2 = i % 3 == 0 ? 50.25 : 0.0;
        const bool iban = i % 10 == 0;
        orders.appendRow({QString::number(i + 1).rightJustified(10), QDate(2024, 3, 5), 820172,
                          QStringLiteral("3541%1").arg(1000000000 + i % 4), QStringLiteral("Центральна районна лікарня"), 1,
                          s1 + s2, codes[i % 10], s1, codes[(i + 3) % 10], s2, 0, 0.0, 0, 0.0, iban ? 0 : 305299,
                          iban ? QString() : QStringLiteral("2600%1").arg(100000000 + i),
                          iban ? QStringLiteral("UA21305299000002600%1").arg(1000000000 + i) : QString(),
                          QStringLiteral("ТОВ \"Постачальник %1\"").arg(i % 50), QStringLiteral("ФЗ-%1").arg(i % 700)});
    }
    return orders;
}

QString cellsHtml(const QStringList& cells)
{
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        row += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
    return row + QStringLiteral("</tr>");
}

// The same texts as the register: its title, one table row per order, the
// sum, then the totals by account and code with their sum and signatures.
QString registerHtml(const TableDataSet& orders, const TableDataSet& totals, const QStringList& sums)
{
    QString html;
    html.reserve(orders.rowCount() * 200);
    html += QStringLiteral("<p>Найменування розпорядника коштів Центральна районна лікарня</p><p>Код коштів: 0</p>"
                           "<h3 align=center>Реєстр платіжних доручень розпорядників (одержувачів) бюджетних коштів</h3>"
                           "<p align=center>від 05 березня 2024р.</p><p>Номер реєстраційного рахунку 35411000000000</p>"
                           "<table border=1 cellspacing=0 cellpadding=2 width=100%>");
    html += cellsHtml({"№ з\\п", "Номер документа", "Найменування одержувача", "Сума (грн.)", "МФО банку",
                       "Номер рахунку в банку", "Номер докум. фін. зобов."});
    for (int row = 0; row < orders.rowCount(); ++row) {
        const QString mfo = orders.value(row, "MFO").toString();
        html += cellsHtml({QString::number(row + 1), orders.value(row, "ND").toString().trimmed(),
                           orders.value(row, "POLUT").toString(), sums[row],
                           mfo == "0" ? orders.value(row, "IBANK").toString() : mfo,
                           orders.value(row, "NLSK").toString(), orders.value(row, "NDOC").toString()});
    }
    html += QStringLiteral("</table><p align=right>Разом %1</p><h4>По КЕКВ:</h4><table border=1 cellspacing=0>").arg(sums.last());
    html += cellsHtml({"Рахунок", "КЕКВ", "Сума"});
    for (int row = 0; row < totals.rowCount(); ++row)
        html += cellsHtml({totals.value(row, "NLSA").toString(), totals.value(row, "KEKV").toString(),
                           totals.value(row, "S1").toString()});
    html += QStringLiteral("</table><p>Введено:  %1 док</p><p>Керівник</p><p>Головний бухгалтер</p>").arg(orders.rowCount());
    return html;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    QDir().mkpath(folder);
    const TableDataSet orders = makeOrders(count);

    // The engine: layout, totals table, pagination and the PDF file.
    QElapsedTimer timer;
    timer.start();
    TfrmR_ZPRPrint form(orders);
    const ReportDocument doc = form.render();
    const QString enginePdf = QDir(folder).filePath("register-engine.pdf");
    if (!doc.writePdf(enginePdf)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(enginePdf));
        return 1;
    }
    const qint64 engineMs = timer.elapsed();

    // QTextDocument: the same texts as HTML, laid out and written to PDF.
    QStringList sums;
    double total = 0;
    for (int row = 0; row < orders.rowCount(); ++row) {
        total += orders.value(row, "S").toDouble();
        sums << QLocale::c().toString(orders.value(row, "S").toDouble(), 'f', 2);
    }
    sums << QLocale::c().toString(total, 'f', 2);
    timer.restart();
    QTextDocument text;
    text.setHtml(registerHtml(orders, form.totals(), sums));
    const QString textPdf = QDir(folder).filePath("register-qtextdocument.pdf");
    QPdfWriter writer(textPdf);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
    text.print(&writer);
    const qint64 textMs = timer.elapsed();

    const double ratio = textMs > 0 ? double(engineMs) / double(textMs) : 0;
    std::printf("orders: %d\n", count);
    std::printf("report engine:  %6lld ms, %d pages (%s)\n", static_cast<long long>(engineMs), doc.pageCount(),
                qPrintable(enginePdf));
    std::printf("QTextDocument:  %6lld ms (%s)\n", static_cast<long long>(textMs), qPrintable(textPdf));
    std::printf("ratio engine/QTextDocument: %.2f (goal: at most 2.00) %s\n", ratio, ratio <= 2.0 ? "met" : "NOT MET");
    return 0;
}
