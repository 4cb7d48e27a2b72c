#pragma once

#include "budget/prints/EstimatePrintForm.h"
#include "budget/prints/EstimatePrintSources.h"
#include "budget/prints/StatementRules.h"

#include <QDate>
#include <QString>

#include <functional>

// The second form of an institution's prints, one programme at a time:
// the estimate as a statement of receipts and expenditure (TfrmR_ikoshtPr2,
// A4 portrait, ZdbriTmp.dbf), its summary of special-fund indicators
// (TfrmR_ikoshtzsfPr2, A4 landscape, the same table) and the monthly plan by
// plan group (TfrmR_iplanPr2, A4 landscape, ZdbmiTmp.dbf). The three share
// the title: the institution with its identification code, the town, the
// kind of budget, the departmental code and the programme (the state line
// for the state budget, the local one otherwise), whose name cells grow
// with their names; and the signatures with the form's footnotes.

// The heights of the title's name cells by their names, in layout units.
struct StatementNameHeights {
    std::function<double(const QString&)> institution;  // empty: as designed
    std::function<double(const QString&)> department;
    std::function<double(const QString&)> programme;
};

class StatementPrintForm : public EstimatePrintForm {
protected:
    // `day` is the day the register built the rows for: the titles name its year.
    StatementPrintForm(const QString& formName, const ReportDataSet& rows, EstimatePrintSources sources,
                       const QDate& day, StatementNameHeights heights);

    // The title from the institution down, for the first line.
    void writeTitle(BandContext& band);
    // Name and code cells in the font their line's code asks for; a code
    // the tables leave out keeps the font of the line before.
    void writeFonts(BandContext& band, statementprint::FontColumn name, statementprint::FontColumn code);

    EstimatePrintSources m_sources;
    QDate m_day;
    StatementNameHeights m_heights;
    bool m_kopecks = false;
    QString m_vidB;

private:
    statementprint::LineFont m_nameFont;
    statementprint::LineFont m_codeFont;
};

// The statement of the annual estimate, approved in the receipts' total.
class TfrmR_ikoshtPr2 : public StatementPrintForm {
public:
    TfrmR_ikoshtPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);
};

// The special-fund indicators of the statement by receipt.
class TfrmR_ikoshtzsfPr2 : public StatementPrintForm {
public:
    TfrmR_ikoshtzsfPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeRow(BandContext& band);
};

// The monthly plan by plan group, approved in its year total, with the
// total of every column under each institution's lines.
class TfrmR_iplanPr2 : public StatementPrintForm {
public:
    TfrmR_iplanPr2(const ReportDataSet& rows, EstimatePrintSources sources, const QDate& day);

private:
    bool beforeTitle(BandContext& band);
    bool beforeHeader(BandContext& band);
    bool beforeRow(BandContext& band);
    bool beforeTotal(BandContext& band);

    Money m_approved;
};
