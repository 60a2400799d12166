// Message boxes as data, and the presenter that shows them: a QMessageBox in the windowed
// programs, standard error in the command-line program, a recorder in tests.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace lumenset {

enum class MessageIcon { None, Question, Exclamation, Information, Critical };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The platform's button results.
enum MessageResult { kResultNone = 0, kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

struct MessageBoxSpec {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    bool operator==(const MessageBoxSpec &) const = default;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the box modally and returns the button pressed.
    virtual int present(const MessageBoxSpec &box) = 0;
};

// Writes "title: text" to standard error and answers OK, or Cancel for a question that
// nobody can answer at a terminal.
class StderrMessagePresenter : public MessagePresenter {
public:
    int present(const MessageBoxSpec &box) override;
};

// Test hook: records every box and answers from a queue of results (then with the default
// answer: OK for OK boxes, Cancel otherwise).
class RecordingMessagePresenter : public MessagePresenter {
public:
    int present(const MessageBoxSpec &box) override;
    void queueAnswer(int result) { answers.push_back(result); }
    std::vector<MessageBoxSpec> shown;
    std::deque<int> answers;
};

// The presenter in use (not owned); the standard-error presenter when none was set.
void SetMessagePresenter(MessagePresenter *presenter);
MessagePresenter *CurrentMessagePresenter();
int PresentMessage(const MessageBoxSpec &box);

// Installs a presenter for the lifetime of the object and puts the previous one back after.
class ScopedMessagePresenter {
public:
    explicit ScopedMessagePresenter(MessagePresenter *presenter);
    ~ScopedMessagePresenter();
    ScopedMessagePresenter(const ScopedMessagePresenter &) = delete;
    ScopedMessagePresenter &operator=(const ScopedMessagePresenter &) = delete;

private:
    MessagePresenter *m_previous;
};

// Shared routines report a failure's description through the program's error message
// (the card editor's code 10); each program installs its reporter at start-up.
using ErrorReporter = std::function<void(const QString &description)>;
void SetErrorReporter(ErrorReporter reporter);
void ReportError(const QString &description);

} // namespace lumenset
