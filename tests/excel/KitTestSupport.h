#pragma once

#include "excel/ExcelKitUi.h"
#include "excel/WarnManager.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace kittest {

// Records what the kit would show and answers its questions from a queue
// ("Продовжити" when the queue is empty). Installed for its lifetime.
class RecordingKitUi : public ExcelKitUi {
public:
    struct Question {
        int kind;
        QString text;
    };

    RecordingKitUi() { setExcelKitUi(this); }
    ~RecordingKitUi() override { setExcelKitUi(nullptr); }

    WarnChoice ask(QObject*, int kind, const QString& text) override
    {
        questions.push_back({kind, text});
        if (answers.empty())
            return WarnChoice::Continue;
        const WarnChoice a = answers.front();
        answers.pop_front();
        return a;
    }
    void showLog(QObject*, const TLogMem& log, const QString& title) override
    {
        logTitles << title;
        std::vector<TLogMem::Row> rows;
        for (int i = 0; i < log.size(); ++i)
            rows.push_back(log.row(i));
        logs.push_back(rows);
    }
    void openWorkbook(const QString& path) override { opened << path; }

    std::vector<Question> questions;
    std::deque<WarnChoice> answers;
    QStringList logTitles;
    std::vector<std::vector<TLogMem::Row>> logs;
    QStringList opened;
};

// The error boxes of the kit among the messages a sink recorded (the kit
// shows them through the program's message boxes).
inline QStringList ErrorTexts(const testsupport::RecordingSink& sink)
{
    QStringList out;
    for (const auto& m : sink.shown)
        if (m.kind == MessageKind::Error)
            out << m.text;
    return out;
}

// Writes a template with openpyxl from a JSON description:
// {"sheets": [{"title": ..., "cells": [["A1", value, style], ...],
//              "merged": ["A7:C7"], "header": "...", "footer": "..."}],
//  "names": [[name, localSheetId or null, text]], "template": true}
// Styles: "bold", "title", "code", "text", "money", "date", "plain".
void writeTemplate(const QString& path, const QJsonObject& layout);

// Reads a workbook with openpyxl: names, and per sheet its cells as
// [value, style signature], merged ranges, header and footer.
QJsonObject readWorkbook(const QString& path);

// The value of a cell in a dump: {"v": ..., "s": "..."} or an empty object.
QJsonObject cellOf(const QJsonObject& book, int sheet, const QString& address);
// The text of a name ([name, localSheetId]); empty when missing. localSheet -1 for a workbook name.
QString nameText(const QJsonObject& book, const QString& name, int localSheet);
bool hasName(const QJsonObject& book, const QString& name, int localSheet);

}  // namespace kittest
