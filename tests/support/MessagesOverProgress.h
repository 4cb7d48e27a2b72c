#pragma once

#include "support/TestSupport.h"

#include <vector>

namespace testsupport {

// Records every message, as RecordingSink does, with whether the list
// progress window was up when it showed: a message must never stand behind
// a progress window.
class MessagesOverProgress : public RecordingSink {
public:
    explicit MessagesOverProgress(const RecordingProgress& progress) : m_progress(progress) {}
    void show(MessageKind kind, const QString& text, const QString& caption) override
    {
        progressUp.push_back(m_progress.visible);
        RecordingSink::show(kind, text, caption);
    }

    std::vector<bool> progressUp;

private:
    const RecordingProgress& m_progress;
};

}  // namespace testsupport
