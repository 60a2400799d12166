// Shows message boxes as QMessageBox over the active window, with the normal arrow pointer
// while the box is up and the previous pointer restored afterwards.
#pragma once

#include "common/message_box.h"

namespace lumenset {

class WidgetMessagePresenter : public MessagePresenter {
public:
    int present(const MessageBoxSpec &box) override;
};

} // namespace lumenset
