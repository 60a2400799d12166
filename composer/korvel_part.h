// What the card composer adds to the shared composer window: its texts, the edit button that
// starts the card editor on the selected card, and its form of the properties dialog.
#pragma once

#include "common/ui/composer_window.h"
#include "composer/model/card_composition.h"

#include <functional>

namespace lumenset {

class KorvelPart : public composer::ComposerPart {
public:
    QString programTitle() const override;
    QSize windowTwips() const override { return QSize(5655, 3405); }
    QStringList packageFilters() const override;
    QString addTitle() const override;
    QStringList addFilters() const override { return packageFilters(); }
    QString helpPage() const override;
    QString aboutText() const override;

    ComposerModel &model() override { return m_cards; }
    CardComposition &cards() { return m_cards; }

    QList<composer::ComposerButton> buttons() const override;
    QString defaultButton() const override;
    QString doubleClickButton() const override { return defaultButton(); }

    // cmdEdit: the card editor on the row's card; message 8 when it cannot be started.
    void runCommand(composer::frmMain &window, const QString &button, int row) override;
    bool properties(composer::frmMain &window, int row) override;

    // Test hook: the properties dialog is handed here before it is shown.
    std::function<void(QDialog *)> beforeProperties;

private:
    CardComposition m_cards;
};

} // namespace lumenset
