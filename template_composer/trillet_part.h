// What the template composer adds to the shared composer window: its texts, the upgrade button
// that relinks a template to a newer database file, and its form of the properties dialog.
#pragma once

#include "common/ui/composer_window.h"
#include "template_composer/model/template_composition.h"

#include <functional>

namespace lumenset {

class TrilletPart : public composer::ComposerPart {
public:
    QString programTitle() const override;
    QSize windowTwips() const override { return QSize(5625, 3465); }
    QStringList packageFilters() const override;
    QString addTitle() const override;
    QStringList addFilters() const override;
    QString helpPage() const override;
    QString aboutText() const override;

    ComposerModel &model() override { return m_templates; }
    TemplateComposition &templates() { return m_templates; }

    QList<composer::ComposerButton> buttons() const override;
    QString defaultButton() const override;

    // cmdReplace: Upgrade. "<title>.qkb" in the folder the file dialogs left off in is offered
    // first (message 10: Yes takes it, No goes on to the file dialog, Cancel ends); otherwise the
    // file dialog "ﾃﾝﾌﾟﾚｰﾄの更新". The template is rebuilt from the chosen file from now on.
    void runCommand(composer::frmMain &window, const QString &button, int row) override;
    bool properties(composer::frmMain &window, int row) override;

    // Test hook: the properties dialog is handed here before it is shown.
    std::function<void(QDialog *)> beforeProperties;

private:
    void upgrade(composer::frmMain &window, int row);

    TemplateComposition m_templates;
};

} // namespace lumenset
