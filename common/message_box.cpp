/*
 * Keeps one process-wide presenter pointer and one error reporter. PresentMessage hands every box
 * to the current presenter, which is a standard-error presenter made on first use while none is
 * set, and ReportError calls the installed reporter before falling back to a box.
 */
#include "common/message_box.h"

#include "common/text_routines.h"

#include <cstdio>

namespace lumenset {

namespace {
MessagePresenter *g_presenter = nullptr;
ErrorReporter g_errorReporter;

// OK for an OK-only box and Cancel for every other button set, so a Yes/No question gets Cancel
// (2), neither Yes nor No.
int DefaultAnswer(const MessageBoxSpec &box)
{
    return box.buttons == MessageButtons::Ok ? kResultOk : kResultCancel;
}
} // namespace

int StderrMessagePresenter::present(const MessageBoxSpec &box)
{
    // Texts in messages (paths, titles) may hold anything: a terminal sees them escaped.
    const QByteArray line = EscapeControls(box.title + QStringLiteral(": ") + box.text, true).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    return DefaultAnswer(box);
}

// Queued answers are used first in, first out; each box is recorded, even once the queue is empty.
int RecordingMessagePresenter::present(const MessageBoxSpec &box)
{
    shown.push_back(box);
    if (answers.empty())
        return DefaultAnswer(box);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void SetMessagePresenter(MessagePresenter *presenter)
{
    g_presenter = presenter;
}

MessagePresenter *CurrentMessagePresenter()
{
    static StderrMessagePresenter fallback;
    return g_presenter ? g_presenter : &fallback;
}

int PresentMessage(const MessageBoxSpec &box)
{
    return CurrentMessagePresenter()->present(box);
}

// Scopes must end in reverse order of creation: each destructor puts back the pointer it saw when
// it was made.
ScopedMessagePresenter::ScopedMessagePresenter(MessagePresenter *presenter)
    : m_previous(g_presenter)
{
    g_presenter = presenter;
}

ScopedMessagePresenter::~ScopedMessagePresenter()
{
    g_presenter = m_previous;
}

void SetErrorReporter(ErrorReporter reporter)
{
    g_errorReporter = std::move(reporter);
}

void ReportError(const QString &description)
{
    if (g_errorReporter) {
        g_errorReporter(description);
        return;
    }
    PresentMessage(MessageBoxSpec{QString(), description, MessageIcon::Exclamation, MessageButtons::Ok});
}

} // namespace lumenset
